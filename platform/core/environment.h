// The process environment changes only while the process runs one thread: glibc's getenv
// reads the environment without a lock, so a setenv on one thread can crash a getenv on
// another (a font or locale library reading its variables, say). Set what a library needs
// before the first thread starts, or give it another way.
//
// The layer enforces the rule: it defines setenv, putenv, unsetenv and clearenv itself
// (exported, so that every library's call comes here too) and forwards them to the C
// library. A call while more than one thread runs is a fault of the program: it ends the
// process with a message in debug builds, or when VX_STRICT_ENVIRONMENT is set to a
// non-empty value at the call (as the tests of the rule do); otherwise, and always when it
// is "0" (as the unit tests' fixtures have it), it is reported on stderr and carried out.
#pragma once

namespace vx {

// How many threads the process runs now; 0 when that cannot be told.
int RunningThreads();

} // namespace vx
