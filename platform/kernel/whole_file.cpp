/*
 * Reads files whole, and replaces a file so that its path holds either the old content or the
 * complete new one. A replacement goes in a fixed order: begin() settles the target, checks it and
 * creates a temporary file beside it, the caller writes to that descriptor, and commit() syncs,
 * closes and renames it into place. The temporary file shares the target's directory because a
 * rename cannot cross file systems. Failures on this path return false with the reason in errno,
 * so cleanup steps save errno before they run.
 */
#include "kernel/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vx::kernel {

namespace {

// The file that a write must replace: the target of a symbolic link, not the link.
std::string ReplacementTarget(const std::string& path) {
    struct stat st {};
    // A rename onto a link would replace the link and leave the file behind it unchanged. If
    // resolving fails, the path is used as given.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code error;
        std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
        if (!error) {
            return target.string();
        }
    }
    return path;
}

// Whether a temporary name of `base` (".<base>.<pid>.<n>.tmp") was left by a process that
// no longer runs.
bool IsStaleTemporary(std::string_view name, std::string_view base) {
    if (name.size() < base.size() + 7 || name[0] != '.' || name.substr(1, base.size()) != base ||
        name[base.size() + 1] != '.' || !name.ends_with(".tmp")) {
        return false;
    }
    // For base "WIN.INI", ".WIN.INI.812.3.tmp" has 18 characters: the middle starts at 9 and is 18
    // - 7 - 6 = 5 long, "812.3".
    std::string_view middle = name.substr(base.size() + 2, name.size() - base.size() - 6);
    size_t dot = middle.find('.');
    if (dot == middle.npos || dot + 1 == middle.size()) {
        return false;
    }
    pid_t pid = 0;
    auto [end, error] = std::from_chars(middle.data(), middle.data() + dot, pid);
    // The number must run right up to the dot, so "81x.3" is refused. Zero and negative values
    // must not reach kill(), where they address process groups.
    if (error != std::errc() || end != middle.data() + dot || pid <= 0) {
        return false;
    }
    for (char c : middle.substr(dot + 1)) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    // Signal 0 only tests for existence. EPERM means that the process lives under another user, so
    // only ESRCH counts as gone. This process's own names are spared, as another replacement may
    // be using them.
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

void RemoveStaleTemporaries(const std::string& dir, const std::string& base) {
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (IsStaleTemporary(entry->d_name, base)) {
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

// Why a file that is there may not be replaced, or 0: a directory; not a regular file;
// read-only: no write bit at all (the read-only attribute, which holds for root too), or
// not writable for this process (its owner, a read-only mount).
int UnwritableError(const std::string& path, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) {
        return EISDIR;
    }
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) {
        return EACCES;
    }
    // AT_EACCESS tests the effective ids, which are the ones that count when a file is opened.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        return errno == EROFS ? EROFS : EACCES;
    }
    return 0;
}

} // namespace

bool ReadAll(int fd, std::string& text, size_t maxSize) {
    char chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        // Compares with the room left, so nothing can overflow: with a limit of 100 and 90 bytes
        // held, a chunk of 20 exceeds 10 and is refused before it is appended. Text already over
        // the limit leaves room 0.
        if (static_cast<size_t>(got) > maxSize - std::min(maxSize, text.size())) {
            return false;
        }
        text.append(chunk, static_cast<size_t>(got));
    }
}

bool WriteAll(int fd, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // A short write is not an error; the loop goes on from `done`. A write of 0 bytes sets no
        // errno, so one is supplied.
        if (put <= 0) {
            if (put == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

bool ReadRegularFile(const std::string& path, size_t maxSize, std::string& text) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    // The checks use the open descriptor, so they describe the very file that is read. Up to here
    // a refusal leaves `text` untouched; a later failure can leave part of the file in it.
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<unsigned long long>(st.st_size) > maxSize) {
        return false;
    }
    text.clear();
    text.reserve(static_cast<size_t>(st.st_size));
    // A file that grows while it is read is cut at the limit and refused.
    return ReadAll(fd.get(), text, maxSize);
}

bool CanReplaceFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // ENOENT also covers a missing directory, which shows only when begin() creates the
        // temporary file.
        return errno == ENOENT;
    }
    int error = UnwritableError(path, st);
    errno = error;
    return error == 0;
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)), fd_(std::move(other.fd_)),
      existed_(other.existed_), oldMode_(other.oldMode_) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
    if (this != &other) {
        // Drops this object's own unfinished temporary file while its name is still known.
        discard();
        target_ = std::move(other.target_);
        temp_ = std::move(other.temp_);
        fd_ = std::move(other.fd_);
        existed_ = other.existed_;
        oldMode_ = other.oldMode_;
    }
    return *this;
}

bool FileReplacement::begin(const std::string& path, mode_t mode, unsigned& counter,
                            LinkRule links) {
    discard();
    target_ = links == LinkRule::replaceTarget ? ReplacementTarget(path) : path;
    std::filesystem::path targetPath(target_);
    std::string dir = targetPath.parent_path().string();
    if (dir.empty()) {
        dir = ".";
    }
    struct stat old {};
    if (links == LinkRule::replaceLink) {
        // Only a regular file passes its mode on; the mode of a link or device is not carried
        // over.
        existed_ = ::lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    } else {
        existed_ = ::stat(target_.c_str(), &old) == 0;
        if (int error = existed_ ? UnwritableError(target_, old) : (errno == ENOENT ? 0 : errno)) {
            errno = error;
            return false;
        }
    }
    oldMode_ = old.st_mode & 07777;
    std::string base = targetPath.filename().string();
    RemoveStaleTemporaries(dir, base);
    // O_EXCL never opens an existing file, so a taken name gives EEXIST and the next counter value
    // is tried. Any other error ends the attempt at once.
    for (int attempt = 0; attempt < 16 && !fd_.valid(); ++attempt) {
        temp_ = dir + "/." + base + "." + std::to_string(::getpid()) + "." +
                std::to_string(++counter) + ".tmp";
        fd_.reset(::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (!fd_.valid() && errno != EEXIST) {
            return false;
        }
    }
    if (!fd_.valid()) {
        errno = EEXIST;
        return false;
    }
    return true;
}

bool FileReplacement::commit() {
    if (!fd_.valid()) {
        errno = EBADF;
        return false;
    }
    // The umask does not affect fchmod, so the old mode returns exactly. The sync comes before the
    // rename, or a crash could leave the file's name on content that never reached the disk.
    bool ok = (!existed_ || ::fchmod(fd_.get(), oldMode_) == 0) && ::fsync(fd_.get()) == 0;
    int error = ok ? 0 : errno;
    // The descriptor is closed even after a failure, but the first error is the one reported.
    if (!fd_.close() && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp_.c_str());
        temp_.clear();
        errno = error;
        return false;
    }
    // The name is gone after the rename; clearing it keeps discard() from unlinking it.
    temp_.clear();
    // Make the rename itself durable; a failure here loses nothing already written.
    std::string dir = std::filesystem::path(target_).parent_path().string();
    UniqueFd dirFd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.valid()) {
        ::fsync(dirFd.get());
    }
    return true;
}

void FileReplacement::discard() {
    if (fd_.valid()) {
        fd_.reset();
    }
    if (!temp_.empty()) {
        // The destructor runs this after a failed begin(), whose errno the caller still has to
        // see.
        int saved = errno;
        ::unlink(temp_.c_str());
        errno = saved;
        temp_.clear();
    }
}

bool ReplaceFileAtomically(const std::string& path, std::string_view text, unsigned& counter,
                           LinkRule links) {
    FileReplacement replacement;
    if (!replacement.begin(path, 0666, counter, links)) {
        return false;
    }
    if (!WriteAll(replacement.fd(), text)) {
        // Closing the descriptor in discard() may change errno, so the write error is kept here.
        int error = errno;
        replacement.discard();
        errno = error;
        return false;
    }
    return replacement.commit();
}

} // namespace vx::kernel
