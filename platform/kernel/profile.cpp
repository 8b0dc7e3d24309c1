// Profile (INI) files: reads and writes through a cache of parsed files; a flush replaces
// each written file whole at once through a temporary file and a rename.
#include "kernel/profile.h"

#include "core/registry.h"
#include "core/text_buffer.h"
#include "kernel/dospath.h"
#include "kernel/ini.h"
#include "kernel/unique_fd.h"
#include "kernel/whole_file.h"
#include "windows.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vx::kernel {

namespace {

constexpr const char* kSystemProfile = "WIN.INI";

// What identifies one version of a file on disk.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size,
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

enum class LoadResult { Loaded, Missing, Failed };

// Reads a whole regular file. Anything else (a FIFO, a device) is refused, and opening a
// FIFO does not wait for a writer.
LoadResult ReadProfileFile(const std::string& path, std::string& text, FileStamp& stamp) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        return errno == ENOENT ? LoadResult::Missing : LoadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return LoadResult::Failed;
    }
    // A file longer than a profile can hold is not read (it would not be written back).
    if (static_cast<unsigned long long>(st.st_size) > IniDocument::kMaxSize) {
        return LoadResult::Failed;
    }
    text.clear();
    // Room for the keys a program adds, so that a write does not copy the whole text (the
    // room is not touched, and takes no memory, until it is written).
    constexpr size_t kWriteRoom = 64 * 1024;
    text.reserve(static_cast<size_t>(st.st_size) + kWriteRoom);
    if (!ReadAll(fd.get(), text, IniDocument::kMaxSize)) {
        return LoadResult::Failed;
    }
    stamp = StampOf(st);
    return LoadResult::Loaded;
}

// Parsed profile files by host path, with the writes not yet on disk. As in Windows the
// writes to a file are held until the file is flushed; then they are written out as one
// replacement of the whole file. A write that fails spoils the writes held with it: the
// next flush stores none of them and reports the failure, so a flush stores all the
// writes since the last one or none. A file without held writes is valid while the file
// on disk is unchanged.
class ProfileStore : public Service {
  public:
    ~ProfileStore() override { flushAll(); }

    // The parsed file as the writes held for it leave it, or null when it does not exist
    // or cannot be read.
    const IniDocument* read(const std::string& path) {
        IniDocument* doc = nullptr;
        return load(path, doc) == LoadResult::Loaded ? doc : nullptr;
    }

    // Applies `change` to the file's held text; `change` returns false to refuse. A file
    // that could not be replaced (read-only, not a regular file) refuses every write.
    template <class Change> bool write(const std::string& path, bool createDir, Change change) {
        if (!tryWrite(path, createDir, change)) {
            spoiled_.insert(path);
            return false;
        }
        return true;
    }

    // Writes out the held writes of one file; true when there were none.
    bool flush(const std::string& path) {
        if (spoiled_.erase(path) > 0) {
            cache_.erase(path);
            return false;
        }
        auto it = cache_.find(path);
        if (it == cache_.end() || !it->second.pending) {
            return true;
        }
        if (!ReplaceFileAtomically(path, it->second.doc.serialize(), tempCounter_)) {
            cache_.erase(it);
            return false;
        }
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            it->second.stamp = StampOf(st);
            it->second.pending = false;
        } else {
            cache_.erase(it);
        }
        return true;
    }

    bool flushAll() {
        std::vector<std::string> paths(spoiled_.begin(), spoiled_.end());
        for (const auto& [path, entry] : cache_) {
            if (entry.pending && !spoiled_.contains(path)) {
                paths.push_back(path);
            }
        }
        bool ok = true;
        for (const std::string& path : paths) {
            ok = flush(path) && ok;
        }
        return ok;
    }

    bool holdsWrites() const {
        if (!spoiled_.empty()) {
            return true;
        }
        for (const auto& [path, entry] : cache_) {
            if (entry.pending) {
                return true;
            }
        }
        return false;
    }

  private:
    struct Entry {
        FileStamp stamp; // of the version on disk that the text was read from
        IniDocument doc;
        bool pending = false; // the text holds writes not yet on disk
    };

    template <class Change> bool tryWrite(const std::string& path, bool createDir, Change change) {
        // The file's directory must be there (the Windows directory is made), so that a
        // write the flush cannot store fails now.
        std::filesystem::path dir = std::filesystem::path(path).parent_path();
        std::error_code error;
        if (createDir) {
            std::filesystem::create_directories(dir, error);
        }
        if (error || !std::filesystem::is_directory(dir, error)) {
            return false;
        }
        IniDocument* current = nullptr;
        LoadResult loaded = load(path, current);
        if (loaded == LoadResult::Failed || !CanReplaceFile(path)) {
            return false;
        }
        Entry& entry = cache_[path];
        bool changed = false;
        if (!change(entry.doc, changed)) {
            return false;
        }
        entry.pending = entry.pending || changed;
        if (!entry.pending && loaded == LoadResult::Missing) {
            cache_.erase(path);
        }
        return true;
    }

    LoadResult load(const std::string& path, IniDocument*& doc) {
        auto it = cache_.find(path);
        if (it != cache_.end() && it->second.pending) {
            doc = &it->second.doc;
            return LoadResult::Loaded;
        }
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            cache_.erase(path);
            return errno == ENOENT ? LoadResult::Missing : LoadResult::Failed;
        }
        if (it != cache_.end() && it->second.stamp == StampOf(st)) {
            doc = &it->second.doc;
            return LoadResult::Loaded;
        }
        std::string text;
        FileStamp stamp;
        LoadResult result = ReadProfileFile(path, text, stamp);
        if (result != LoadResult::Loaded) {
            cache_.erase(path);
            return result;
        }
        Entry& entry = cache_[path];
        entry = Entry{stamp, IniDocument::parse(std::move(text))};
        doc = &entry.doc;
        return LoadResult::Loaded;
    }

    std::unordered_map<std::string, Entry> cache_;
    std::unordered_set<std::string> spoiled_; // files whose held writes include a failed one
    unsigned tempCounter_ = 0;
};

ProfileStore& ProfileCache() {
    return vx::service<ProfileStore>();
}

bool IsBareName(const char* fileName) {
    return std::strpbrk(fileName, "\\/:") == nullptr;
}

// Copies names, each terminated, with one more terminator at the end. When they do not
// fit, the last one is cut and the result is size - 2.
int CopyNameList(LPSTR buffer, int size, const std::vector<std::string_view>& names) {
    std::string all;
    for (std::string_view name : names) {
        all.append(name);
        all.push_back('\0');
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    if (all.size() + 1 <= static_cast<size_t>(size)) {
        std::memcpy(buffer, all.data(), all.size());
        buffer[all.size()] = '\0';
        return static_cast<int>(all.size());
    }
    size_t n = static_cast<size_t>(size - 2);
    std::memcpy(buffer, all.data(), n);
    buffer[n] = '\0';
    buffer[n + 1] = '\0';
    return size - 2;
}

// A leading signed decimal number, wrapped to 16 bits; 0 when there are no digits.
UINT ParseProfileInt(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return static_cast<UINT>(negative ? 0u - value : value);
}

// One WritePrivateProfileString on a parsed file: a null key removes the section, a null
// value the key. A set is applied even when the value is the same, so that a file that can
// no longer be written is reported.
bool ApplyWrite(IniDocument& doc, LPCSTR section, LPCSTR key, LPCSTR value, bool& changed) {
    if (!key) {
        changed = doc.removeSection(section);
        return true;
    }
    if (!value) {
        changed = doc.removeKey(section, key);
        return true;
    }
    changed = doc.setValue(section, key, value);
    return changed;
}

struct ProfileSupplies : Service {
    struct Supply {
        std::string section, key;
        ProfileSupply supply;
    };
    std::vector<Supply> supplies;
};

std::string SuppliedDefault(LPCSTR section, LPCSTR key) {
    for (const auto& s : registry().lasting<ProfileSupplies>().supplies) {
        if (lstrcmpi(section, s.section.c_str()) == 0 && lstrcmpi(key, s.key.c_str()) == 0) {
            return s.supply();
        }
    }
    return {};
}

std::optional<std::string_view> FindProfileValue(LPCSTR section, LPCSTR key, LPCSTR file) {
    if (!section || !key) {
        return std::nullopt;
    }
    std::optional<std::string> path = ProfileHostPath(file);
    const IniDocument* doc = path ? ProfileCache().read(*path) : nullptr;
    return doc ? doc->value(section, key) : std::nullopt;
}

} // namespace

void SupplyProfileDefault(const char* section, const char* key, ProfileSupply supply) {
    registry().lasting<ProfileSupplies>().supplies.push_back({section, key, supply});
}

void FlushProfiles() {
    if (ProfileCache().holdsWrites()) {
        ProfileCache().flushAll();
    }
}

std::string WindowsHostDirectory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config) {
        return std::string(config) + "/" + Program().folder;
    }
    const char* home = std::getenv("HOME");
    std::string base = home && *home ? home : "";
    if (base.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
            base = pw->pw_dir;
        }
    }
    return base + "/.config/" + Program().folder;
}

std::optional<std::string> ProfileHostPath(const char* fileName) {
    if (!fileName || !*fileName) {
        return std::nullopt;
    }
    if (IsBareName(fileName)) {
        return WindowsHostDirectory() + "/" + fileName;
    }
    return DosPathToHostPath(fileName);
}

} // namespace vx::kernel

using vx::kernel::IniDocument;

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    std::optional<std::string_view> value = vx::kernel::FindProfileValue(section, key, file);
    return value ? vx::kernel::ParseProfileInt(*value) : static_cast<UINT>(defaultValue);
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR file) {
    if (!buffer || size <= 0) {
        return 0;
    }
    if (!section || !key) {
        std::optional<std::string> path = vx::kernel::ProfileHostPath(file);
        const IniDocument* doc = path ? vx::kernel::ProfileCache().read(*path) : nullptr;
        std::vector<std::string_view> names;
        if (doc) {
            names = section ? doc->keyNames(section) : doc->sectionNames();
        }
        return vx::kernel::CopyNameList(buffer, size, names);
    }
    std::optional<std::string_view> value = vx::kernel::FindProfileValue(section, key, file);
    return vx::CopyToBuffer(value ? *value : (defaultValue ? defaultValue : ""), buffer, size);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (!section && !key && !value) {
        // The documented flush: the writes held for the file (or for every file) go out.
        if (!file) {
            return vx::kernel::ProfileCache().flushAll() ? TRUE : FALSE;
        }
        std::optional<std::string> path = vx::kernel::ProfileHostPath(file);
        return path && vx::kernel::ProfileCache().flush(*path) ? TRUE : FALSE;
    }
    std::optional<std::string> path = vx::kernel::ProfileHostPath(file);
    if (!section || !path) {
        return FALSE;
    }
    bool inWindowsDir = vx::kernel::IsBareName(file);
    auto change = [&](IniDocument& doc, bool& changed) {
        return vx::kernel::ApplyWrite(doc, section, key, value, changed);
    };
    return vx::kernel::ProfileCache().write(*path, inWindowsDir, change) ? TRUE : FALSE;
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, vx::kernel::kSystemProfile);
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
    // A key that WIN.INI does not hold may be answered by the part of the layer it is about.
    if (buffer && size > 0 && section && key &&
        !vx::kernel::FindProfileValue(section, key, vx::kernel::kSystemProfile)) {
        std::string supplied = vx::kernel::SuppliedDefault(section, key);
        if (!supplied.empty()) {
            return vx::CopyToBuffer(supplied, buffer, size);
        }
    }
    return GetPrivateProfileString(section, key, defaultValue, buffer, size,
                                   vx::kernel::kSystemProfile);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WritePrivateProfileString(section, key, value, vx::kernel::kSystemProfile);
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    std::string dos = vx::kernel::HostPathToDosPath(vx::kernel::WindowsHostDirectory());
    if (!buffer || size <= dos.size()) {
        return static_cast<UINT>(std::min<size_t>(dos.size() + 1, 0xFFFF));
    }
    std::memcpy(buffer, dos.c_str(), dos.size() + 1);
    return static_cast<UINT>(dos.size());
}
