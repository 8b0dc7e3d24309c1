// Real file-system faults for tests: a small tmpfs that can be filled (a full disk), a
// read-only bind mount, an immutable directory (no entry can be made or renamed in it,
// even by root), a FIFO. Mounting needs root; where the machine does not allow it the
// fault says why and the test skips. Every mount is undone when its object goes, also
// after a failed check.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace faultfs {

namespace fs = std::filesystem;

class Mount {
  public:
    // A tmpfs of `bytes` at `at`, a directory that is made.
    static Mount Tmpfs(const fs::path& at, size_t bytes) {
        Mount m(at);
        std::error_code ignored;
        fs::create_directories(at, ignored);
        std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            m.error_ = std::string("mount tmpfs: ") + std::strerror(errno);
        } else {
            m.mounted_ = true;
        }
        return m;
    }
    // `dir` itself made read-only by a bind mount over it.
    static Mount ReadOnlyBind(const fs::path& dir) {
        Mount m(dir);
        if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            m.error_ = std::string("bind mount: ") + std::strerror(errno);
            return m;
        }
        m.mounted_ = true;
        if (::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
            0) {
            m.error_ = std::string("read-only remount: ") + std::strerror(errno);
        }
        return m;
    }

    Mount(Mount&& other) noexcept
        : at_(std::move(other.at_)), error_(std::move(other.error_)),
          mounted_(std::exchange(other.mounted_, false)) {}
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    ~Mount() {
        if (mounted_) {
            ::umount2(at_.c_str(), MNT_DETACH);
        }
    }

    bool ok() const { return mounted_ && error_.empty(); }
    const std::string& error() const { return error_; }
    const fs::path& path() const { return at_; }

  private:
    explicit Mount(fs::path at) : at_(std::move(at)) {}

    fs::path at_;
    std::string error_;
    bool mounted_ = false;
};

// Writes a filler file in `dir` until the file system takes no more; true when it is full.
inline bool Fill(const fs::path& dir) {
    int fd = ::open((dir / ".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    char block[4096];
    std::memset(block, 'f', sizeof block);
    ssize_t put = 0;
    while ((put = ::write(fd, block, sizeof block)) > 0) {
    }
    bool full = put < 0 && errno == ENOSPC;
    // The last page of the filler may have room left: fill it byte by byte.
    while (full && ::write(fd, block, 1) == 1) {
    }
    ::close(fd);
    return full;
}

// Sets or clears the immutable attribute of a file or directory; false when the file system
// does not support it.
inline bool SetImmutable(const fs::path& path, bool on) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// An immutable directory for the scope of the object.
class ImmutableDir {
  public:
    explicit ImmutableDir(fs::path dir) : dir_(std::move(dir)), ok_(SetImmutable(dir_, true)) {}
    ImmutableDir(const ImmutableDir&) = delete;
    ImmutableDir& operator=(const ImmutableDir&) = delete;
    ~ImmutableDir() {
        if (ok_) {
            SetImmutable(dir_, false);
        }
    }
    bool ok() const { return ok_; }
    std::string error() const { return ok_ ? "" : "no immutable attribute here"; }

  private:
    fs::path dir_;
    bool ok_;
};

} // namespace faultfs

// Skips the test, saying why, when a fault cannot be made on this machine.
#define SKIP_UNLESS_FAULT(fault)                                                                   \
    do {                                                                                           \
        if (!(fault).ok()) {                                                                       \
            GTEST_SKIP() << "this fault needs root and mounts: " << (fault).error();               \
        }                                                                                          \
    } while (0)
