// Preloaded into the program by the end-to-end tests: a change of the environment
// (setenv, putenv, unsetenv, clearenv) while the process runs more than one thread ends
// it with a message, whatever the program itself checks. The program's own functions of
// these names forward here, so both are seen.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>

namespace {

int Threads() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) {
        return 0;
    }
    int count = 0;
    while (const dirent* entry = readdir(tasks)) {
        count += entry->d_name[0] != '.';
    }
    closedir(tasks);
    return count;
}

void Check(const char* call, const char* name) {
    if (int threads = Threads(); threads > 1) {
        std::fprintf(stderr, "environment rule broken: %s(%.*s) while %d threads run\n", call,
                     name ? static_cast<int>(std::strcspn(name, "=")) : 0, name ? name : "",
                     threads);
        std::abort();
    }
}

template <typename Fn> Fn Next(const char* symbol) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, symbol));
}

} // namespace

extern "C" {

int setenv(const char* name, const char* value, int overwrite) noexcept {
    Check("setenv", name);
    return Next<int (*)(const char*, const char*, int)>("setenv")(name, value, overwrite);
}

int unsetenv(const char* name) noexcept {
    Check("unsetenv", name);
    return Next<int (*)(const char*)>("unsetenv")(name);
}

int putenv(char* assignment) noexcept {
    Check("putenv", assignment);
    return Next<int (*)(char*)>("putenv")(assignment);
}

int clearenv() noexcept {
    Check("clearenv", nullptr);
    return Next<int (*)()>("clearenv")();
}
}
