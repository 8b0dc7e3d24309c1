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

// The directory part of a path, "." for a bare name.
std::string DirectoryOf(const std::string& path) {
    std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

// Why the symbolic link `link` may not be followed, or 0. A link in a sticky directory that
// everyone may write (/tmp) is followed only when its owner is this process's user or the
// directory's owner: the kernel's protected_symlinks rule, kept whatever the system's
// setting, since the program resolves its links itself.
int LinkFollowError(const std::string& link, const struct stat& linkStat) {
    struct stat dir {};
    if (::stat(DirectoryOf(link).c_str(), &dir) != 0) {
        return errno;
    }
    bool guarded = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    bool trusted = linkStat.st_uid == ::geteuid() || linkStat.st_uid == dir.st_uid;
    return guarded && !trusted ? EACCES : 0;
}

// The text of a symbolic link; false (errno set) when it cannot be read.
bool ReadLink(const std::string& link, size_t sizeHint, std::string& text) {
    text.assign(std::max<size_t>(sizeHint, 255) + 1, '\0');
    for (;;) {
        ssize_t got = ::readlink(link.c_str(), text.data(), text.size());
        if (got < 0) {
            return false;
        }
        if (static_cast<size_t>(got) < text.size()) {
            text.resize(static_cast<size_t>(got));
            return true;
        }
        text.resize(text.size() * 2); // the link changed since its size was seen
    }
}

// The file that a write must replace: the end of the chain of symbolic links at `path`,
// each link checked as the kernel checks it (see LinkFollowError); the folders on the way
// are the kernel's to resolve. False (errno set) for a link that may not be followed, a
// loop, or a link that cannot be read.
bool ReplacementTarget(const std::string& path, std::string& target) {
    constexpr int kMaxLinks = 40; // as the kernel
    target = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return true; // a missing file is made; other faults show when it is opened
        }
        std::string link;
        if (int error = LinkFollowError(target, st)) {
            errno = error;
            return false;
        }
        if (!ReadLink(target, static_cast<size_t>(st.st_size), link)) {
            return false;
        }
        if (link.empty()) {
            errno = ENOENT;
            return false;
        }
        target = link.front() == '/' ? link : DirectoryOf(target) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// Temporary files are named ".vx<pid>-<n>.tmp": short, so that a name of any length the
// file system takes can be replaced, and owned by one process.
std::string TemporaryName(unsigned counter) {
    return ".vx" + std::to_string(::getpid()) + "-" + std::to_string(counter) + ".tmp";
}

// A decimal number without a sign or leading zeros, as std::to_string writes it.
bool IsPlainNumber(std::string_view digits) {
    return !digits.empty() && digits.size() <= 10 && (digits[0] != '0' || digits.size() == 1) &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The pid of a name of exactly our temporary pattern, or 0.
pid_t TemporaryOwner(std::string_view name) {
    if (!name.starts_with(".vx") || !name.ends_with(".tmp")) {
        return 0;
    }
    std::string_view middle = name.substr(3, name.size() - 7);
    size_t dash = middle.find('-');
    if (dash == middle.npos || !IsPlainNumber(middle.substr(0, dash)) ||
        !IsPlainNumber(middle.substr(dash + 1))) {
        return 0;
    }
    pid_t pid = 0;
    auto [end, error] = std::from_chars(middle.data(), middle.data() + dash, pid);
    return error == std::errc() ? pid : 0;
}

// Removes the temporary files that processes which no longer run left in the directory
// (killed during a write): only names of exactly our pattern, only regular files of this
// user, never through a link.
void RemoveStaleTemporaries(int dirFd) {
    UniqueFd listingFd(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* listing = listingFd.valid() ? ::fdopendir(listingFd.get()) : nullptr;
    if (!listing) {
        return;
    }
    listingFd.release(); // closed with the listing
    while (const dirent* entry = ::readdir(listing)) {
        pid_t pid = TemporaryOwner(entry->d_name);
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid()) {
            ::unlinkat(dirFd, entry->d_name, 0);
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
    std::string target;
    if (!ReplacementTarget(path, target)) {
        return false;
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        return errno == ENOENT;
    }
    int error = UnwritableError(target, st);
    errno = error;
    return error == 0;
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept {
    *this = std::move(other);
}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
    if (this != &other) {
        discard();
        dirFd_ = std::move(other.dirFd_);
        name_ = std::move(other.name_);
        temp_ = std::move(other.temp_);
        fd_ = std::move(other.fd_);
        existed_ = other.existed_;
        old_ = other.old_;
        other.temp_.clear();
    }
    return *this;
}

bool FileReplacement::begin(const std::string& path, mode_t mode, unsigned& counter,
                            LinkRule links) {
    discard();
    std::string target = path;
    if (links == LinkRule::replaceTarget && !ReplacementTarget(path, target)) {
        return false;
    }
    struct stat old {};
    if (links == LinkRule::replaceLink) {
        existed_ = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    } else {
        existed_ = ::stat(target.c_str(), &old) == 0;
        if (int error = existed_ ? UnwritableError(target, old) : (errno == ENOENT ? 0 : errno)) {
            errno = error;
            return false;
        }
    }
    old_ = old;
    // The directory is held open: the temporary file is made, renamed and removed in it
    // by name, whatever the length of its path.
    std::string dir = DirectoryOf(target);
    dirFd_.reset(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd_.valid() && errno == EACCES) {
        dirFd_.reset(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)); // not listable
    }
    if (!dirFd_.valid()) {
        return false;
    }
    name_ = std::filesystem::path(target).filename().string();
    RemoveStaleTemporaries(dirFd_.get());
    for (int attempt = 0; attempt < 16 && !fd_.valid(); ++attempt) {
        temp_ = TemporaryName(++counter);
        fd_.reset(
            ::openat(dirFd_.get(), temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (!fd_.valid() && errno != EEXIST) {
            temp_.clear();
            return false;
        }
    }
    if (!fd_.valid()) {
        temp_.clear();
        errno = EEXIST;
        return false;
    }
    return true;
}

// The replaced file's owner, group and mode for the new file. Only root may give a file to
// another user, and a user only to a group of theirs: where the process may not, the file
// stays the process's.
bool FileReplacement::keepOwnerAndMode() {
    if (!existed_) {
        return true;
    }
    if (::fchown(fd_.get(), old_.st_uid, old_.st_gid) != 0 && errno != EPERM && errno != EINVAL) {
        return false;
    }
    // After the change of owner, which clears the set-user and set-group bits.
    return ::fchmod(fd_.get(), old_.st_mode & 07777) == 0;
}

bool FileReplacement::commit() {
    if (!fd_.valid()) {
        errno = EBADF;
        return false;
    }
    bool ok = keepOwnerAndMode() && ::fsync(fd_.get()) == 0;
    int error = ok ? 0 : errno;
    if (!fd_.close() && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::renameat(dirFd_.get(), temp_.c_str(), dirFd_.get(), name_.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        discard();
        errno = error;
        return false;
    }
    temp_.clear();
    // Make the rename itself durable; a failure here loses nothing already written.
    ::fsync(dirFd_.get());
    dirFd_.reset();
    return true;
}

void FileReplacement::discard() {
    fd_.reset();
    if (!temp_.empty()) {
        int saved = errno;
        ::unlinkat(dirFd_.get(), temp_.c_str(), 0);
        errno = saved;
        temp_.clear();
    }
    dirFd_.reset();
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
