// Profile (INI) files: reads through a cache of parsed files, writes that replace the
// whole file at once through a temporary file and a rename.
#include "kernel/profile.h"

#include "core/registry.h"
#include "gdi/printer.h"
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

FileStamp stampOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size,
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

enum class LoadResult { Loaded, Missing, Failed };

// Reads a whole regular file.
LoadResult readWholeFile(const std::string& path, std::string& text, FileStamp& stamp) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return errno == ENOENT ? LoadResult::Missing : LoadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return LoadResult::Failed;
    }
    text.clear();
    if (!ReadAll(fd.get(), text)) {
        return LoadResult::Failed;
    }
    stamp = stampOf(st);
    return LoadResult::Loaded;
}

// Parsed profile files by host path, each valid while the file on disk is unchanged.
class ProfileStore : public Service {
  public:
    // The parsed file, or null when it does not exist or cannot be read.
    const IniDocument* read(const std::string& path) {
        IniDocument* doc = nullptr;
        return load(path, doc) == LoadResult::Loaded ? doc : nullptr;
    }

    // Applies `change` to the file and writes it back; a change that alters nothing writes
    // nothing. `change` returns false to refuse.
    template <class Change> bool modify(const std::string& path, bool createDir, Change change) {
        if (createDir) {
            std::error_code error;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
            if (error) {
                return false;
            }
        }
        IniDocument* current = nullptr;
        LoadResult loaded = load(path, current);
        if (loaded == LoadResult::Failed) {
            return false;
        }
        IniDocument next = current ? *current : IniDocument{};
        bool changed = false;
        if (!change(next, changed)) {
            return false;
        }
        if (!changed) {
            return true;
        }
        if (!ReplaceFileAtomically(path, next.serialize(), tempCounter_)) {
            return false;
        }
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            cache_[path] = Entry{stampOf(st), std::move(next)};
        } else {
            cache_.erase(path);
        }
        return true;
    }

    void clear() { cache_.clear(); }

  private:
    struct Entry {
        FileStamp stamp;
        IniDocument doc;
    };

    LoadResult load(const std::string& path, IniDocument*& doc) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            cache_.erase(path);
            return errno == ENOENT ? LoadResult::Missing : LoadResult::Failed;
        }
        auto it = cache_.find(path);
        if (it != cache_.end() && it->second.stamp == stampOf(st)) {
            doc = &it->second.doc;
            return LoadResult::Loaded;
        }
        std::string text;
        FileStamp stamp;
        LoadResult result = readWholeFile(path, text, stamp);
        if (result != LoadResult::Loaded) {
            cache_.erase(path);
            return result;
        }
        Entry& entry = cache_[path];
        entry = Entry{stamp, IniDocument::parse(text)};
        doc = &entry.doc;
        return LoadResult::Loaded;
    }

    std::unordered_map<std::string, Entry> cache_;
    unsigned tempCounter_ = 0;
};

ProfileStore& store() {
    return vx::service<ProfileStore>();
}

bool isBareName(const char* fileName) {
    return std::strpbrk(fileName, "\\/:") == nullptr;
}

// Copies a text cut to size - 1 and terminated; returns the characters copied.
int copyCut(LPSTR buffer, int size, std::string_view text) {
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Copies names, each terminated, with one more terminator at the end. When they do not
// fit, the last one is cut and the result is size - 2.
int copyNameList(LPSTR buffer, int size, const std::vector<std::string_view>& names) {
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
UINT parseProfileInt(std::string_view text) {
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
bool applyWrite(IniDocument& doc, LPCSTR section, LPCSTR key, LPCSTR value, bool& changed) {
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

std::optional<std::string_view> lookup(LPCSTR section, LPCSTR key, LPCSTR file) {
    if (!section || !key) {
        return std::nullopt;
    }
    std::optional<std::string> path = profileHostPath(file);
    const IniDocument* doc = path ? store().read(*path) : nullptr;
    return doc ? doc->value(section, key) : std::nullopt;
}

} // namespace

std::string windowsHostDirectory() {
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

std::optional<std::string> profileHostPath(const char* fileName) {
    if (!fileName || !*fileName) {
        return std::nullopt;
    }
    if (isBareName(fileName)) {
        return windowsHostDirectory() + "/" + fileName;
    }
    return dosPathToHostPath(fileName);
}

} // namespace vx::kernel

using vx::kernel::IniDocument;

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    std::optional<std::string_view> value = vx::kernel::lookup(section, key, file);
    return value ? vx::kernel::parseProfileInt(*value) : static_cast<UINT>(defaultValue);
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR file) {
    if (!buffer || size <= 0) {
        return 0;
    }
    if (!section || !key) {
        std::optional<std::string> path = vx::kernel::profileHostPath(file);
        const IniDocument* doc = path ? vx::kernel::store().read(*path) : nullptr;
        std::vector<std::string_view> names;
        if (doc) {
            names = section ? doc->keyNames(section) : doc->sectionNames();
        }
        return vx::kernel::copyNameList(buffer, size, names);
    }
    std::optional<std::string_view> value = vx::kernel::lookup(section, key, file);
    return vx::kernel::copyCut(buffer, size, value ? *value : (defaultValue ? defaultValue : ""));
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (!section && !key && !value) {
        vx::kernel::store().clear(); // the documented way to flush the profile cache
        return TRUE;
    }
    std::optional<std::string> path = vx::kernel::profileHostPath(file);
    if (!section || !path) {
        return FALSE;
    }
    bool inWindowsDir = vx::kernel::isBareName(file);
    auto change = [&](IniDocument& doc, bool& changed) {
        return vx::kernel::applyWrite(doc, section, key, value, changed);
    };
    return vx::kernel::store().modify(*path, inWindowsDir, change) ? TRUE : FALSE;
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, vx::kernel::kSystemProfile);
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size) {
    // Without a printer of its own in WIN.INI the system's default printer is the one.
    if (buffer && size > 0 && section && key && lstrcmpi(section, "windows") == 0 &&
        lstrcmpi(key, "Device") == 0 &&
        !vx::kernel::lookup(section, key, vx::kernel::kSystemProfile)) {
        std::string entry = vx::gdi::DefaultPrinterEntry();
        if (!entry.empty()) {
            return vx::kernel::copyCut(buffer, size, entry);
        }
    }
    return GetPrivateProfileString(section, key, defaultValue, buffer, size,
                                   vx::kernel::kSystemProfile);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WritePrivateProfileString(section, key, value, vx::kernel::kSystemProfile);
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    std::string dos = vx::kernel::hostPathToDosPath(vx::kernel::windowsHostDirectory());
    if (!buffer || size <= dos.size()) {
        return static_cast<UINT>(std::min<size_t>(dos.size() + 1, 0xFFFF));
    }
    std::memcpy(buffer, dos.c_str(), dos.size() + 1);
    return static_cast<UINT>(dos.size());
}
