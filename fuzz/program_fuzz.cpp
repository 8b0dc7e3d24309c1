// Fuzzes the whole program on the headless layer: each input is a run of user actions
// (keys, typed text, clicks in any of its windows, time passing, the clock jumping, box
// answers, closing windows) on a fresh start. The program may save and print where the
// fuzzed input leads it, so the target first makes every file system but its scratch
// directory and the directory it starts in read-only, in a mount namespace of its own;
// where it cannot, it does not run (exit code 77, a skipped test). Run it from the
// directory that holds its corpus.
#include "backend/headless/harness.h"
#include "fuzz_util.h"
#include "timer/appstate.h"
#include "windows.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kKeys[] = {'S',       'C',       'R',   'E',      'T',     'F',      'H',     'A',
                         'X',       'O',       'P',   '0',      '1',     '5',      '9',     VK_TAB,
                         VK_SPACE,  VK_ESCAPE, VK_UP, VK_DOWN,  VK_LEFT, VK_RIGHT, VK_HOME, VK_END,
                         VK_DELETE, VK_BACK,   VK_F1, VK_PRIOR, VK_NEXT, VK_MENU,  VK_F10};
constexpr char kTyped[] = "abcdefghijklmnopqrstuvwxyz0123456789 ";
constexpr int kAnswers[] = {IDOK, IDCANCEL, IDYES, IDNO, IDRETRY, IDABORT, IDIGNORE};

bool WriteText(const char* path, const std::string& text) {
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) {
        close(fd);
    }
    return ok;
}

// Everything read-only but the directories `writable`, for this process only.
bool Sandbox(const std::vector<fs::path>& writable) {
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (uid != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
            !WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return false;
        }
    } else if (unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    for (const fs::path& dir : writable) {
        if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return false;
        }
    }
    return mount("/", "/", nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
           mount(nullptr, "/", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0 &&
           access("/", W_OK) != 0;
}

void Prepare() {
    const fs::path root = fuzz::ScratchDir();
    fs::create_directories(root / "config/vexil");
    fs::create_directories(root / "work");
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("HOME", root.c_str(), 1);
    setenv("TZ", vx::test::HarnessOptions{}.timeZone.c_str(), 1);
    fuzz::Check(chdir((root / "work").c_str()) == 0, "the scratch directory is current");
}

// The bytes of one input, read one at a time; zero once they run out.
class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

void Act(vx::test::Harness& h, Bytes& in) {
    uint8_t op = in.next();
    switch (op % 9) {
    case 0:
    case 1: {
        uint8_t mods = in.next();
        h.key(kKeys[in.next() % std::size(kKeys)], mods & 1, false, mods & 2);
        break;
    }
    case 2:
        h.type(std::string(1, kTyped[in.next() % (sizeof kTyped - 1)]));
        break;
    case 3: {
        auto windows = h.topLevelWindows();
        uint8_t which = in.next(), x = in.next(), y = in.next();
        if (!windows.empty()) {
            h.click(windows[which % windows.size()], x * 2, y * 2);
        }
        h.advance(700); // never a double click
        break;
    }
    case 4: // up to 5 s
        h.advance(static_cast<int64_t>(in.next()) * 20);
        break;
    case 5: // a minute or two: countdowns end, alarms ring
        h.advance(60'000 + (in.next() % 2) * 60'000);
        break;
    case 6:
        if (h.openBox()) {
            h.answerBox(kAnswers[in.next() % std::size(kAnswers)]);
        }
        break;
    case 7:
        h.jumpWallClock((static_cast<int64_t>(in.next()) - 128) * 60'000);
        break;
    case 8: {
        auto windows = h.topLevelWindows();
        uint8_t which = in.next();
        if (windows.size() > 1) { // never the main window
            h.closeWindow(windows[1 + which % (windows.size() - 1)]);
        }
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The scratch directory, and the one it starts in, where the corpus and the failing
    // inputs are written.
    if (!Sandbox({fuzz::ScratchDir(), fs::current_path()})) {
        std::fprintf(stderr,
                     "cannot make the file system read-only here: not fuzzing the program\n");
        std::exit(77);
    }
    Prepare();
    const fs::path config = fuzz::ScratchDir() / "config/vexil";
    fuzz::WriteFile(config / "WIN.INI", "[windows]\r\nDevice=Fuzz,PDF,fuzz.pdf\r\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fs::remove(fuzz::ScratchDir() / "config/vexil/VEXIL.INI");
    app = AppState{};
    vx::test::Harness h;
    h.start(WinMain);
    Bytes in(data, size);
    for (int steps = 0; !in.empty() && !h.finished() && steps < 200; ++steps) {
        Act(h, in);
    }
    return 0;
}
