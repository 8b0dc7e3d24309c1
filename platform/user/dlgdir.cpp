// Directory lists of dialogs: DlgDirList and DlgDirListComboBox fill a list or combo box
// with the entries of a path pattern, make the pattern's drive and directory current and show the
// current directory in a static control; DlgDirSelect reads the chosen entry back.
#include "kernel/dospath.h"
#include "windows.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

namespace vx {
namespace {

struct DirControlMessages {
    UINT reset;
    UINT dir;
};

constexpr DirControlMessages kListMessages = {LB_RESETCONTENT, LB_DIR};
constexpr DirControlMessages kComboMessages = {CB_RESETCONTENT, CB_DIR};

bool HasWildcard(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

bool IsDirectoryPath(const std::string& dosPath) {
    std::optional<std::string> host = kernel::DosPathToHostPath(dosPath);
    std::error_code error;
    return host && std::filesystem::is_directory(*host, error);
}

// A path pattern split into the drive and directory to make current and the file pattern.
struct SplitSpec {
    std::string directory; // "c:\home\", "sub\", "c:", or empty
    std::string pattern;   // "*.txt"; "*.*" when the path names a directory or nothing
};

SplitSpec Split(const std::string& path) {
    SplitSpec out;
    size_t cut = path.find_last_of("\\/:");
    out.directory = cut == std::string::npos ? "" : path.substr(0, cut + 1);
    out.pattern = cut == std::string::npos ? path : path.substr(cut + 1);
    // A path that names a directory ("c:\home", "..") lists all of that directory.
    if (!out.pattern.empty() && !HasWildcard(out.pattern) && IsDirectoryPath(path)) {
        out.directory = path;
        out.pattern.clear();
    }
    if (out.pattern.empty()) {
        out.pattern = "*.*";
    }
    return out;
}

// Makes the drive and directory of `directory` current; false when either does not exist.
bool EnterDirectory(std::string directory) {
    if (directory.size() >= 2 && directory[1] == ':') {
        int letter = std::tolower(static_cast<unsigned char>(directory[0]));
        if (letter < 'a' || letter > 'z' || !SetCurrentDrive(letter - 'a' + 1)) {
            return false;
        }
        directory.erase(0, 2);
    }
    if (directory.empty()) {
        return true;
    }
    // "sub\" names sub; the root keeps its one separator.
    while (directory.size() > 1 && (directory.back() == '\\' || directory.back() == '/')) {
        directory.pop_back();
    }
    return ChangeDir(directory.c_str()) != FALSE;
}

// The current drive and directory as the static control shows it: "c:\home\ann".
std::string CurrentDirectoryText() {
    std::string dos = kernel::HostPathToDosPath(kernel::CurrentHostDirectory());
    if (!dos.empty()) {
        dos[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(dos[0])));
    }
    return dos;
}

int FillDirControl(HWND dialog, LPSTR pathSpec, int controlId, int staticId, UINT fileType,
                   const DirControlMessages& messages) {
    if (!IsWindow(dialog) || !pathSpec) {
        return FALSE;
    }
    HWND control = controlId ? GetDlgItem(dialog, controlId) : nullptr;
    if (controlId && !control) {
        return FALSE;
    }
    SplitSpec parts = Split(pathSpec);
    if (!parts.directory.empty() && !EnterDirectory(parts.directory)) {
        return FALSE;
    }
    if (control) {
        SendMessage(control, messages.reset, 0, 0);
        SendMessage(control, messages.dir, static_cast<WPARAM>(fileType),
                    reinterpret_cast<LPARAM>(parts.pattern.c_str()));
    }
    if (staticId) {
        SetDlgItemText(dialog, staticId, CurrentDirectoryText().c_str());
    }
    // Only the file-name part stays in the caller's buffer, which never has to grow.
    if (parts.pattern.size() <= std::strlen(pathSpec)) {
        std::memcpy(pathSpec, parts.pattern.c_str(), parts.pattern.size() + 1);
    } else {
        pathSpec[0] = '\0';
    }
    return TRUE;
}

} // namespace
} // namespace vx

int DlgDirList(HWND dialog, LPSTR pathSpec, int listId, int staticId, UINT fileType) {
    return vx::FillDirControl(dialog, pathSpec, listId, staticId, fileType, vx::kListMessages);
}

int DlgDirListComboBox(HWND dialog, LPSTR pathSpec, int comboId, int staticId, UINT fileType) {
    return vx::FillDirControl(dialog, pathSpec, comboId, staticId, fileType, vx::kComboMessages);
}

// Copies the selected entry as DlgDirList accepts it: "name\" for a directory, "c:" for a
// drive, the name itself for a file; at most 127 characters, as the buffer holds 128 bytes.
// TRUE for a directory or a drive.
BOOL DlgDirSelect(HWND dialog, LPSTR buffer, int listId) {
    if (!buffer) {
        return FALSE;
    }
    buffer[0] = '\0';
    HWND list = IsWindow(dialog) ? GetDlgItem(dialog, listId) : nullptr;
    if (!list) {
        return FALSE;
    }
    LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
    LRESULT length = index < 0 ? LB_ERR : SendMessage(list, LB_GETTEXTLEN, index, 0);
    if (length < 0) {
        return FALSE;
    }
    std::string entry(static_cast<size_t>(length) + 1, '\0');
    SendMessage(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(entry.data()));
    entry.resize(std::strlen(entry.c_str()));
    bool bracketed = entry.size() >= 2 && entry.front() == '[' && entry.back() == ']';
    std::string result = entry;
    if (bracketed) {
        std::string inner = entry.substr(1, entry.size() - 2);
        bool drive = inner.size() == 3 && inner.front() == '-' && inner.back() == '-';
        result = drive ? std::string(1, inner[1]) + ":" : inner + "\\";
    }
    constexpr size_t kMaxEntry = 127;
    result.resize(std::min(result.size(), kMaxEntry));
    std::memcpy(buffer, result.c_str(), result.size() + 1);
    return bracketed ? TRUE : FALSE;
}
