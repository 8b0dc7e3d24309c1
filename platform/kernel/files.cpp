// Files, drives and directories. A file handle is the process's file descriptor; only
// descriptors opened here are accepted, and the table closes any left at reset.
#include "core/registry.h"
#include "kernel/dospath.h"
#include "kernel/unique_fd.h"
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

class FileTable : public Service {
  public:
    HFILE adopt(UniqueFd fd) {
        int value = fd.get();
        files_[value] = std::move(fd);
        return value;
    }
    // The descriptor of an open handle, or -1.
    int find(HFILE file) const { return files_.contains(file) ? file : -1; }
    bool close(HFILE file) {
        auto it = files_.find(file);
        if (it == files_.end()) {
            return false;
        }
        bool ok = it->second.close();
        files_.erase(it);
        return ok;
    }

  private:
    std::map<int, UniqueFd> files_;
};

FileTable& fileTable() {
    return vx::service<FileTable>();
}

// The DOS error of a failed open: a missing directory on the way is "path not found".
unsigned openErrorOf(int error, const std::string& hostPath) {
    if (error == ENOENT) {
        std::error_code ec;
        std::filesystem::path parent = std::filesystem::path(hostPath).parent_path();
        if (!std::filesystem::is_directory(parent, ec)) {
            return kPathNotFound;
        }
    }
    return dosErrorOf(error);
}

// Opens a host file (never a directory); on failure returns an invalid descriptor and the
// DOS error in `dosError`.
UniqueFd openHost(const std::string& hostPath, int flags, mode_t mode, unsigned& dosError) {
    UniqueFd fd(::open(hostPath.c_str(), flags | O_CLOEXEC, mode));
    if (!fd.valid()) {
        dosError = openErrorOf(errno, hostPath);
        return fd;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) {
        dosError = kAccessDenied;
        return UniqueFd();
    }
    return fd;
}

int accessFlags(UINT style) {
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
unsigned unmappableError(LPCSTR dosPath) {
    return dosPath && dosPath[0] && dosPath[1] == ':' ? kInvalidDrive : kPathNotFound;
}

void copyPathName(OFSTRUCT* of, const std::string& dos) {
    size_t n = std::min(dos.size(), sizeof of->szPathName - 1);
    std::memcpy(of->szPathName, dos.data(), n);
    of->szPathName[n] = '\0';
}

HFILE openFile(LPCSTR fileName, OFSTRUCT* of, UINT style) {
    of->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT));
    of->fFixedDisk = 1;
    of->nErrCode = 0;
    std::optional<std::string> host = fileName ? dosPathToHostPath(fileName) : std::nullopt;
    if (!host) {
        of->nErrCode = unmappableError(fileName);
        return HFILE_ERROR;
    }
    copyPathName(of, hostPathToDosPath(*host));
    if (style & OF_PARSE) {
        return 0;
    }
    if (style & OF_DELETE) {
        if (::unlink(host->c_str()) != 0) {
            of->nErrCode = openErrorOf(errno, *host);
            return HFILE_ERROR;
        }
        return TRUE;
    }
    int flags = accessFlags(style);
    if (style & OF_CREATE) {
        flags = ((style & 3) == OF_WRITE ? O_WRONLY : O_RDWR) | O_CREAT | O_TRUNC;
    }
    unsigned error = 0;
    UniqueFd fd = openHost(*host, flags, 0666, error);
    if (!fd.valid()) {
        of->nErrCode = error;
        return HFILE_ERROR;
    }
    if (style & OF_EXIST) {
        return fd.get(); // closed on return: the call only tests that the file opens
    }
    return fileTable().adopt(std::move(fd));
}

HFILE openByPath(LPCSTR path, int flags, mode_t mode) {
    std::optional<std::string> host = path ? dosPathToHostPath(path) : std::nullopt;
    if (!host) {
        return HFILE_ERROR;
    }
    unsigned error = 0;
    UniqueFd fd = openHost(*host, flags, mode, error);
    return fd.valid() ? fileTable().adopt(std::move(fd)) : HFILE_ERROR;
}

bool copyOut(const std::string& text, LPSTR buffer, int size) {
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
        return kernel::openFile(copy.szPathName, of, style);
    }
    return kernel::openFile(fileName, of, style);
}

HFILE _lcreat(LPCSTR path, int attribute) {
    mode_t mode = (attribute & 1) ? 0444 : 0666; // attribute bit 0: read-only
    return kernel::openByPath(path, O_RDWR | O_CREAT | O_TRUNC, mode);
}

HFILE _lopen(LPCSTR path, int mode) {
    return kernel::openByPath(path, kernel::accessFlags(static_cast<UINT>(mode)), 0);
}

UINT _lread(HFILE file, void* buffer, UINT count) {
    int fd = kernel::fileTable().find(file);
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
    int fd = kernel::fileTable().find(file);
    if (fd < 0 || (!buffer && count)) {
        return static_cast<UINT>(HFILE_ERROR);
    }
    if (count == 0) { // a write of nothing sets the end of the file here, as DOS does
        off_t here = ::lseek(fd, 0, SEEK_CUR);
        return here >= 0 && ::ftruncate(fd, here) == 0 ? 0 : static_cast<UINT>(HFILE_ERROR);
    }
    size_t done = 0;
    while (done < count) {
        ssize_t put = ::write(fd, static_cast<const char*>(buffer) + done, count - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return done ? static_cast<UINT>(done) : static_cast<UINT>(HFILE_ERROR);
        }
        done += static_cast<size_t>(put);
    }
    return static_cast<UINT>(done);
}

HFILE _lclose(HFILE file) {
    return kernel::fileTable().close(file) ? 0 : HFILE_ERROR;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    int fd = kernel::fileTable().find(file);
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
    std::string cwd = kernel::currentHostDirectory();
    if (cwd.empty()) {
        return FALSE;
    }
    return kernel::copyOut(kernel::hostPathToDosPath(cwd), buffer, size) ? TRUE : FALSE;
}

BOOL ChangeDir(LPCSTR path) {
    std::optional<std::string> host = path ? kernel::dosPathToHostPath(path) : std::nullopt;
    return host && ::chdir(host->c_str()) == 0 ? TRUE : FALSE;
}

BOOL DosPathToHost(LPCSTR dosPath, LPSTR hostPath, int size) {
    std::optional<std::string> host = dosPath ? kernel::dosPathToHostPath(dosPath) : std::nullopt;
    return host && kernel::copyOut(*host, hostPath, size) ? TRUE : FALSE;
}
