// The program's entry point on the real desktop: answers --help and --version, opens the
// display, starts the layer on the X11 backend and the audio output, and runs WinMain.
#include "a11y/a11y.h"
#include "backend/audio/audio_output.h"
#include "backend/x11/command_line.h"
#include "backend/x11/x11_backend.h"
#include "core/layer.h"
#include "core/program.h"
#include "gdi/gdi_internal.h"
#include "windows.h"

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>

namespace {

// The launcher's startup id, taken from the environment before any other thread starts, so
// that programs started from this one do not inherit it.
std::string TakeStartupId() {
    const char* value = std::getenv("DESKTOP_STARTUP_ID");
    std::string id = value ? value : "";
    unsetenv("DESKTOP_STARTUP_ID");
    return id;
}

} // namespace

int main(int argc, char** argv) {
    // One heap for every thread: the only other threads are short-lived or allocate
    // nothing, and an arena of their own would keep its pages for nothing.
    mallopt(M_ARENA_MAX, 1);
    const vx::ProgramInfo& program = vx::Program();
    vx::x11::CommandLine command = vx::x11::ParseCommandLine(argc, argv);
    switch (command.action) {
    case vx::x11::CommandAction::Help:
        std::fputs(program.usage.c_str(), stdout);
        return 0;
    case vx::x11::CommandAction::Version:
        std::printf("%s %s\n", program.name.c_str(), program.version.c_str());
        return 0;
    case vx::x11::CommandAction::Misuse:
        std::fprintf(stderr, "%s: unknown option '%s'\n%s", program.folder.c_str(),
                     command.offending.c_str(), program.usage.c_str());
        return 2;
    case vx::x11::CommandAction::Run:
        break;
    }
    std::string startupId = TakeStartupId();
    // The fonts load, and the system font is realised, while the display opens.
    vx::gdi::PrepareText();
    std::string error;
    auto backend = vx::x11::X11Backend::Open(&error, std::move(startupId));
    if (!backend) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "%s: cannot open display %s: %s needs an X11 display (on a Wayland "
                     "desktop, XWayland)\n",
                     program.folder.c_str(), display && *display ? display : "(unset)",
                     program.name.c_str());
        return 1;
    }
    vx::StartLayer(*backend);
    vx::audio::StartAudioOutput();
    int result = 0;
    {
        vx::a11y::Accessibility accessibility;
        result =
            WinMain(HINSTANCE(vx::ProgramInstance()), nullptr, command.rest.data(), SW_SHOWNORMAL);
    }
    vx::audio::StopAudioOutput();
    vx::StopLayer();
    backend.reset();
    return result;
}
