/*
 * Translates paths between the program's DOS form and the host's form, and errno values to DOS
 * error codes. Both directions rebuild a path name by name: separators are swapped here, while the
 * names go through the conversions of codepage.h. A DOS path without a leading separator is first
 * joined to the process's current directory, so its result depends on that directory at the time
 * of the call. Normalising works on the text alone and leaves symbolic links unresolved.
 */
#include "kernel/dospath.h"

#include "kernel/codepage.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace vx::kernel {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

std::string CurrentHostDirectory() {
    std::error_code error;
    std::filesystem::path cwd = std::filesystem::current_path(error);
    return error ? std::string() : cwd.string();
}

std::optional<std::string> DosPathToHostPath(std::string_view dosPath) {
    if (dosPath.empty()) {
        return std::nullopt;
    }
    // The drive is taken off before the test for a relative path, so "C:a.txt" is as relative as
    // "a.txt", and a bare "C:" gives the current directory itself.
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        if (dosPath[0] != 'c' && dosPath[0] != 'C') {
            return std::nullopt;
        }
        dosPath.remove_prefix(2);
    }
    std::string path;
    if (dosPath.empty() || !IsSeparator(dosPath.front())) {
        path = CurrentHostDirectory();
        if (path.empty()) {
            return std::nullopt;
        }
        path += '/';
    }
    // Each name between separators is the code page's form of a host name (codepage.h).
    size_t start = 0;
    while (start <= dosPath.size()) {
        size_t end = start;
        while (end < dosPath.size() && !IsSeparator(dosPath[end])) {
            ++end;
        }
        path += AnsiToHostName(dosPath.substr(start, end - start));
        if (end < dosPath.size()) {
            path += '/';
        }
        start = end + 1;
    }
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    // "/a/b/" names the directory b; keep no trailing separator except for the root.
    while (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return normal;
}

std::string HostPathToDosPath(std::string_view hostPath) {
    std::string dos = "C:";
    // "/home/a" splits into "", "home" and "a"; the loop writes a backslash after the empty first
    // name, which gives "C:\home\a". A path without the leading slash gets its root here instead.
    if (hostPath.empty() || hostPath.front() != '/') {
        dos += '\\';
    }
    size_t start = 0;
    while (start <= hostPath.size()) {
        size_t end = std::min(hostPath.find('/', start), hostPath.size());
        dos += HostNameToAnsi(hostPath.substr(start, end - start));
        if (end < hostPath.size()) {
            dos += '\\';
        }
        start = end + 1;
    }
    return dos;
}

unsigned DosErrorOf(int error) {
    switch (error) {
    case ENOENT:
        return 2; // file not found
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3; // path not found
    case EMFILE:
    case ENFILE:
        return 4; // too many open files
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EEXIST:
        return 5; // access denied
    case ENOSPC:
    case EDQUOT:
        return 39; // disk full
    case EBUSY:
    case ETXTBSY:
        return 32; // sharing violation
    default:
        return 31; // general failure
    }
}

} // namespace vx::kernel
