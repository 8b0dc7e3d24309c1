// Files, drives and directories. A file handle is the process's file descriptor; only
// descriptors opened here are accepted, and the table closes any left at reset. Only
// regular files open. A created file is written beside its name and takes the name's place
// when it is closed, so a failed write leaves the old file as it was.
#include "core/registry.h"
#include "kernel/dospath.h"
#include "kernel/unique_fd.h"
#include "kernel/whole_file.h"
#include "windows.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::kernel {

namespace {

constexpr unsigned kInvalidDrive = 15;
constexpr unsigned kPathNotFound = 3;
constexpr unsigned kAccessDenied = 5;
constexpr int kDriveC = 3;

// An open file: a descriptor of the file itself, or the replacement of a file that is
// being created whole (OF_CREATE, _lcreat), which takes the file's place when it is
// closed after writes that all succeeded.
struct OpenedFile {
    UniqueFd fd;
    FileReplacement replacement;
    bool writeFailed = false;
    int get() const { return replacement.active() ? replacement.fd() : fd.get(); }
};

class FileTable : public Service {
  public:
    HFILE adopt(UniqueFd fd) {
        int value = fd.get();
        files_[value].fd = std::move(fd);
        return value;
    }
    HFILE adopt(FileReplacement replacement) {
        int value = replacement.fd();
        files_[value].replacement = std::move(replacement);
        return value;
    }
    // The descriptor of an open handle, or -1.
    int find(HFILE file) const {
        auto it = files_.find(file);
        return it != files_.end() ? it->second.get() : -1;
    }
    void noteWriteFailure(HFILE file) {
        if (auto it = files_.find(file); it != files_.end()) {
            it->second.writeFailed = true;
        }
    }
    // Closes the handle; a created file takes its name's place only now, and not at all
    // after a failed write.
    bool close(HFILE file) {
        auto it = files_.find(file);
        if (it == files_.end()) {
            return false;
        }
        OpenedFile& opened = it->second;
        bool ok = opened.replacement.active() ? !opened.writeFailed && opened.replacement.commit()
                                              : opened.fd.close();
        files_.erase(it);
        return ok;
    }
    unsigned& tempCounter() { return tempCounter_; }

  private:
    std::map<int, OpenedFile> files_;
    unsigned tempCounter_ = 0;
};

FileTable& Files() {
    return vx::service<FileTable>();
}

// The DOS error of a failed open: a missing directory on the way is "path not found".
unsigned OpenErrorOf(int error, const std::string& hostPath) {
    if (error == ENOENT) {
        std::error_code ec;
        std::filesystem::path parent = std::filesystem::path(hostPath).parent_path();
        if (!std::filesystem::is_directory(parent, ec)) {
            return kPathNotFound;
        }
    }
    return DosErrorOf(error);
}

// Opens a host file that is a regular file: a directory, a FIFO or a device is refused,
// and opening never waits (a FIFO without a writer, say). On failure returns an invalid
// descriptor and the DOS error in `dosError`.
UniqueFd OpenHost(const std::string& hostPath, int flags, mode_t mode, unsigned& dosError) {
    UniqueFd fd(::open(hostPath.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode));
    if (!fd.valid()) {
        dosError = errno == ENXIO ? kAccessDenied : OpenErrorOf(errno, hostPath);
        return fd;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK) != 0) {
        dosError = kAccessDenied;
        return UniqueFd();
    }
    return fd;
}

// Starts a file that is created whole: written beside its name, put in its place when the
// handle closes. An existing file that is read-only or not a regular file is refused.
HFILE CreateWhole(const std::string& hostPath, mode_t mode, unsigned& dosError) {
    FileReplacement replacement;
    if (!replacement.begin(hostPath, mode, Files().tempCounter())) {
        dosError = OpenErrorOf(errno, hostPath);
        return HFILE_ERROR;
    }
    return Files().adopt(std::move(replacement));
}

int AccessFlags(UINT style) {
    switch (style & 3) {
    case OF_WRITE:
        return O_WRONLY;
    case OF_READWRITE:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

// A drive letter other than C: makes a DOS path invalid for a different reason.
unsigned UnmappableError(LPCSTR dosPath) {
    return dosPath && dosPath[0] && dosPath[1] == ':' ? kInvalidDrive : kPathNotFound;
}

void CopyPathName(OFSTRUCT* of, const std::string& dos) {
    size_t n = std::min(dos.size(), sizeof of->szPathName - 1);
    std::memcpy(of->szPathName, dos.data(), n);
    of->szPathName[n] = '\0';
}

HFILE OpenHostFile(LPCSTR fileName, OFSTRUCT* of, UINT style) {
    of->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT));
    of->fFixedDisk = 1;
    of->nErrCode = 0;
    std::optional<std::string> host = fileName ? DosPathToHostPath(fileName) : std::nullopt;
    if (!host) {
        of->nErrCode = UnmappableError(fileName);
        return HFILE_ERROR;
    }
    CopyPathName(of, HostPathToDosPath(*host));
    if (style & OF_PARSE) {
        return 0;
    }
    if (style & OF_DELETE) {
        if (::unlink(host->c_str()) != 0) {
            of->nErrCode = OpenErrorOf(errno, *host);
            return HFILE_ERROR;
        }
        return TRUE;
    }
    unsigned error = 0;
    if (style & OF_CREATE) {
        HFILE file = CreateWhole(*host, 0666, error);
        of->nErrCode = file == HFILE_ERROR ? error : 0;
        if (file != HFILE_ERROR && (style & OF_EXIST)) {
            Files().close(file); // the empty file is made at once
        }
        return file;
    }
    UniqueFd fd = OpenHost(*host, AccessFlags(style), 0, error);
    if (!fd.valid()) {
        of->nErrCode = error;
        return HFILE_ERROR;
    }
    if (style & OF_EXIST) {
        return fd.get(); // closed on return: the call only tests that the file opens
    }
    return Files().adopt(std::move(fd));
}

std::optional<std::string> HostPathOf(LPCSTR path) {
    return path ? DosPathToHostPath(path) : std::nullopt;
}

bool CopyOut(const std::string& text, LPSTR buffer, int size) {
    if (!buffer || size <= 0 || text.size() >= static_cast<size_t>(size)) {
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

} // namespace vx::kernel

namespace kernel = vx::kernel;

HFILE OpenFile(LPCSTR fileName, OFSTRUCT* of, UINT style) {
    if (!of) {
        return HFILE_ERROR;
    }
    if (style & OF_REOPEN) {
        OFSTRUCT copy = *of; // the name is read from the structure that is being filled
        return kernel::OpenHostFile(copy.szPathName, of, style);
    }
    return kernel::OpenHostFile(fileName, of, style);
}

HFILE _lcreat(LPCSTR path, int attribute) {
    std::optional<std::string> host = kernel::HostPathOf(path);
    mode_t mode = (attribute & 1) ? 0444 : 0666; // attribute bit 0: read-only
    unsigned error = 0;
    return host ? kernel::CreateWhole(*host, mode, error) : HFILE_ERROR;
}

HFILE _lopen(LPCSTR path, int mode) {
    std::optional<std::string> host = kernel::HostPathOf(path);
    unsigned error = 0;
    kernel::UniqueFd fd;
    if (host) {
        fd = kernel::OpenHost(*host, kernel::AccessFlags(static_cast<UINT>(mode)), 0, error);
    }
    return fd.valid() ? kernel::Files().adopt(std::move(fd)) : HFILE_ERROR;
}

UINT _lread(HFILE file, void* buffer, UINT count) {
    int fd = kernel::Files().find(file);
    if (fd < 0 || (!buffer && count)) {
        return static_cast<UINT>(HFILE_ERROR);
    }
    size_t done = 0;
    while (done < count) {
        ssize_t got = ::read(fd, static_cast<char*>(buffer) + done, count - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return static_cast<UINT>(HFILE_ERROR);
        }
        if (got == 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return static_cast<UINT>(done);
}

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
    int fd = kernel::Files().find(file);
    if (fd < 0 || (!buffer && count)) {
        return static_cast<UINT>(HFILE_ERROR);
    }
    if (count == 0) { // a write of nothing sets the end of the file here, as DOS does
        off_t here = ::lseek(fd, 0, SEEK_CUR);
        if (here < 0 || ::ftruncate(fd, here) != 0) {
            kernel::Files().noteWriteFailure(file);
            return static_cast<UINT>(HFILE_ERROR);
        }
        return 0;
    }
    size_t done = 0;
    while (done < count) {
        ssize_t put = ::write(fd, static_cast<const char*>(buffer) + done, count - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            kernel::Files().noteWriteFailure(file);
            return done ? static_cast<UINT>(done) : static_cast<UINT>(HFILE_ERROR);
        }
        done += static_cast<size_t>(put);
    }
    return static_cast<UINT>(done);
}

HFILE _lclose(HFILE file) {
    return kernel::Files().close(file) ? 0 : HFILE_ERROR;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    int fd = kernel::Files().find(file);
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (fd < 0 || origin < 0 || origin > 2) {
        return HFILE_ERROR;
    }
    off_t at = ::lseek(fd, offset, kWhence[origin]);
    return at < 0 || at > 0x7FFFFFFF ? HFILE_ERROR : static_cast<LONG>(at);
}

int GetCurrentDrive() {
    return kernel::kDriveC;
}

BOOL SetCurrentDrive(int drive) {
    return drive == kernel::kDriveC ? TRUE : FALSE;
}

BOOL GetCurrentDir(LPSTR buffer, int size) {
    std::string cwd = kernel::CurrentHostDirectory();
    if (cwd.empty()) {
        return FALSE;
    }
    return kernel::CopyOut(kernel::HostPathToDosPath(cwd), buffer, size) ? TRUE : FALSE;
}

BOOL ChangeDir(LPCSTR path) {
    std::optional<std::string> host = path ? kernel::DosPathToHostPath(path) : std::nullopt;
    return host && ::chdir(host->c_str()) == 0 ? TRUE : FALSE;
}

BOOL DosPathToHost(LPCSTR dosPath, LPSTR hostPath, int size) {
    std::optional<std::string> host = dosPath ? kernel::DosPathToHostPath(dosPath) : std::nullopt;
    return host && kernel::CopyOut(*host, hostPath, size) ? TRUE : FALSE;
}
