// Fuzzes the settings as the program loads them: the bytes before the first NUL are
// VEXIL.INI and the rest WIN.INI, whose [windows] Device entry names the printer. The
// loaded settings keep their sizes, and the printer comes from the entry or nowhere.
#include "backend/headless/harness.h"
#include "fuzz_util.h"
#include "settings/settings.h"
#include "splits/print.h"
#include "timer/appstate.h"
#include "windows.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

bool Terminated(const char* text, size_t size) {
    return std::memchr(text, '\0', size) != nullptr;
}

} // namespace

// The environment is set before libFuzzer starts its own thread: later it may not change.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fs::path dir = fuzz::ScratchDir() / "config";
    fs::create_directories(dir / "vexil");
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("TZ", vx::test::HarnessOptions{}.timeZone.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path config = fuzz::ScratchDir() / "config/vexil";
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t cut = input.find('\0');
    fuzz::WriteFile(config / "VEXIL.INI", std::string(input.substr(0, cut)));
    fuzz::WriteFile(config / "WIN.INI",
                    std::string(cut == std::string_view::npos ? "" : input.substr(cut + 1)));

    app = AppState{};
    vx::test::Harness harness;
    harness.startWith([] {
        LoadSettings();
        HDC printer = GetPrinterDC();
        if (printer) {
            DeleteDC(printer);
        }
        return 0;
    });
    fuzz::Check(Terminated(app.szAlarmMsg, sizeof app.szAlarmMsg), "the alarm message fits");
    for (const auto& preset : app.szPresets) {
        fuzz::Check(Terminated(preset, sizeof preset), "each preset fits");
    }
    return 0;
}
