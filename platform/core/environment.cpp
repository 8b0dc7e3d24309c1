#include "core/environment.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace vx {
namespace {

// Whether a breach of the rule ends the process.
// Debug builds end the process unless VX_STRICT_ENVIRONMENT is "0" (the unit tests' fixtures
// change the environment between cases while the layer's font thread may still run); other
// builds only when it is set to anything else.
bool BreachIsFatal() {
    const char* strict = std::getenv("VX_STRICT_ENVIRONMENT");
    bool optedOut = strict && std::strcmp(strict, "0") == 0;
#ifndef NDEBUG
    return !optedOut;
#else
    return strict && *strict && !optedOut;
#endif
}

size_t NameLength(const char* name) {
    return name ? std::strcspn(name, "=") : 0;
}

// The names of the threads other than the caller's, for the message ("gmain, gdbus").
std::string OtherThreadNames() {
    std::string names;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) {
        return names;
    }
    std::string self = std::to_string(gettid());
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.' || self == entry->d_name) {
            continue;
        }
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        names += (names.empty() ? "" : ", ") + (name.empty() ? "?" : name);
    }
    closedir(tasks);
    return names;
}

// Checks the rule before a change of the environment: `call` names the function, `name`
// the variable (up to an '=' or its end; null for all of them).
void CheckOneThread(const char* call, const char* name) {
    int threads = RunningThreads();
    if (threads <= 1) {
        return;
    }
    std::fprintf(stderr,
                 "%s: %s(%.*s) while %d threads run (also %s): the environment may change "
                 "only before a second thread starts\n",
                 program_invocation_short_name, call, static_cast<int>(NameLength(name)),
                 name ? name : "", threads, OtherThreadNames().c_str());
    if (BreachIsFatal()) {
        std::abort();
    }
}

// The C library's own function of that name, found past this program's definition.
template <typename Fn> Fn Next(const char* symbol) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, symbol));
}

} // namespace

int RunningThreads() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) {
        return 0;
    }
    int count = 0;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    closedir(tasks);
    return count;
}

} // namespace vx

extern "C" {

int setenv(const char* name, const char* value, int overwrite) noexcept {
    vx::CheckOneThread("setenv", name);
    auto next = vx::Next<int (*)(const char*, const char*, int)>("setenv");
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next(name, value, overwrite);
}

int unsetenv(const char* name) noexcept {
    vx::CheckOneThread("unsetenv", name);
    auto next = vx::Next<int (*)(const char*)>("unsetenv");
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next(name);
}

int putenv(char* assignment) noexcept {
    vx::CheckOneThread("putenv", assignment);
    auto next = vx::Next<int (*)(char*)>("putenv");
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next(assignment);
}

int clearenv() noexcept {
    vx::CheckOneThread("clearenv", nullptr);
    auto next = vx::Next<int (*)()>("clearenv");
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next();
}

} // extern "C"
