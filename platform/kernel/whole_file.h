// Whole-file reads and replacements on plain descriptors, for the layer's own files
// (profiles, caches) and for files that a program creates whole (reports, printed PDFs).
#pragma once

#include "kernel/unique_fd.h"

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace vx::kernel {

// Appends everything left to read from `fd` to `text`; false on a read error, or when
// `text` would grow past `maxSize`.
bool ReadAll(int fd, std::string& text, size_t maxSize = std::string::npos);

// Writes all of `text` to `fd`; false on a write error.
bool WriteAll(int fd, std::string_view text);

// Reads the whole of `path` into `text` when it is (or links to) a regular file of at most
// `maxSize` bytes; false otherwise (a FIFO, a device, a directory), without blocking on it.
bool ReadRegularFile(const std::string& path, size_t maxSize, std::string& text);

// What a replacement of a symbolic link replaces: the file it points to (the default), or
// the link itself (a cache, which replaces whatever is at its path).
enum class LinkRule { replaceTarget, replaceLink };

// Whether a FileReplacement of `path` may begin: no file there yet, or a regular file that
// may be written, reached through links that may be followed (errno says why not, as for
// FileReplacement::begin).
bool CanReplaceFile(const std::string& path);

// The new content of a file, written to a temporary file beside it and put in the file's
// place by commit() alone: until then, and whenever anything fails, the file is as it was.
// A symbolic link is followed (LinkRule::replaceTarget): its target is replaced, unless the
// link lies in a sticky directory that everyone may write and belongs neither to this
// process's user nor to the directory's owner (refused with EACCES, as the kernel's
// protected_symlinks rule refuses it). The replacement gets the replaced file's mode, and
// its owner and group where the process may give them. The temporary file is removed by
// discard() or when the object goes without a commit.
class FileReplacement {
  public:
    FileReplacement() = default;
    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&& other) noexcept;
    ~FileReplacement() { discard(); }

    // Makes the temporary file for `path`; `mode` is the mode of a file that is new (the old
    // file's mode is kept). Refused with errno EACCES when the file there is read-only or is
    // not a regular file (a FIFO or a device is never opened); EISDIR for a directory. With
    // LinkRule::replaceLink whatever is at the path is replaced, a link itself included.
    // `counter` makes the temporary names of one process distinct; the pid separates
    // processes. The temporary name is short, so any name the file system takes can be
    // replaced. Temporary files that processes no longer running left in the directory are
    // removed first.
    bool begin(const std::string& path, mode_t mode, unsigned& counter,
               LinkRule links = LinkRule::replaceTarget);
    bool active() const { return fd_.valid(); }
    // The temporary file, for writing.
    int fd() const { return fd_.get(); }
    // Syncs the temporary file and renames it over the file; false (errno set, the file
    // unchanged, the temporary file removed) on any failure.
    bool commit();
    void discard();

  private:
    bool keepOwnerAndMode();

    UniqueFd dirFd_;   // the directory of the file
    std::string name_; // the file's name in it
    std::string temp_; // the temporary file's name in it
    UniqueFd fd_;
    bool existed_ = false;
    struct stat old_ {}; // of the replaced file
};

// Writes `text` as the new content of `path` through a FileReplacement.
bool ReplaceFileAtomically(const std::string& path, std::string_view text, unsigned& counter,
                           LinkRule links = LinkRule::replaceTarget);

} // namespace vx::kernel
