#include "kernel/dospath.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace vx::kernel {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

std::string currentHostDirectory() {
    std::error_code error;
    std::filesystem::path cwd = std::filesystem::current_path(error);
    return error ? std::string() : cwd.string();
}

std::optional<std::string> dosPathToHostPath(std::string_view dosPath) {
    if (dosPath.empty()) {
        return std::nullopt;
    }
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        if (dosPath[0] != 'c' && dosPath[0] != 'C') {
            return std::nullopt;
        }
        dosPath.remove_prefix(2);
    }
    std::string path;
    if (dosPath.empty() || !isSeparator(dosPath.front())) {
        path = currentHostDirectory();
        if (path.empty()) {
            return std::nullopt;
        }
        path += '/';
    }
    for (char c : dosPath) {
        path += isSeparator(c) ? '/' : c;
    }
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    // "/a/b/" names the directory b; keep no trailing separator except for the root.
    while (normal.size() > 1 && normal.back() == '/') {
        normal.pop_back();
    }
    return normal;
}

std::string hostPathToDosPath(std::string_view hostPath) {
    std::string dos = "C:";
    if (hostPath.empty() || hostPath.front() != '/') {
        dos += '\\';
    }
    for (char c : hostPath) {
        dos += c == '/' ? '\\' : c;
    }
    return dos;
}

unsigned dosErrorOf(int error) {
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
