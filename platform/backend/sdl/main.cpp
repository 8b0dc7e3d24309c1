// The program's entry point on the real desktop: answers --help and --version, opens the
// display, starts the layer on the SDL backend and the audio output, and runs WinMain.
#include "a11y/a11y.h"
#include "backend/audio/audio_output.h"
#include "backend/sdl/command_line.h"
#include "backend/sdl/compose_table.h"
#include "backend/sdl/sdl_backend.h"
#include "core/layer.h"
#include "core/program.h"
#include "gdi/gdi_internal.h"
#include "windows.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>

int main(int argc, char** argv) {
    // One heap for every thread: the only other threads are short-lived or allocate
    // nothing, and an arena of their own would keep its pages for nothing.
    mallopt(M_ARENA_MAX, 1);
    const vx::ProgramInfo& program = vx::Program();
    vx::sdl::CommandLine command = vx::sdl::ParseCommandLine(argc, argv);
    switch (command.action) {
    case vx::sdl::CommandAction::Help:
        std::fputs(program.usage.c_str(), stdout);
        return 0;
    case vx::sdl::CommandAction::Version:
        std::printf("%s %s\n", program.name.c_str(), program.version.c_str());
        return 0;
    case vx::sdl::CommandAction::Misuse:
        std::fprintf(stderr, "%s: unknown option '%s'\n%s", program.folder.c_str(),
                     command.offending.c_str(), program.usage.c_str());
        return 2;
    case vx::sdl::CommandAction::Run:
        break;
    }
    // The environment changes here, before the first thread starts (core/environment.h):
    // the window class that desktop entries match windows by (StartupWMClass) and the
    // compose table the input method reads as the display opens.
    setenv("SDL_VIDEO_X11_WMCLASS", program.appId.c_str(), 0);
    vx::sdl::UseCodePageComposeTable();
    // The fonts load, and the system font is realised, while the display opens.
    vx::gdi::PrepareText();
    std::string error;
    auto backend = vx::sdl::SdlBackend::Open(&error);
    if (!backend) {
        // SDL's reason lists its video drivers; what the user needs to know is simpler.
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "%s: cannot open display %s: %s needs an X11 display (on a Wayland "
                     "desktop, XWayland)\n",
                     program.folder.c_str(), display && *display ? display : "(unset)",
                     program.name.c_str());
        SDL_Quit();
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
    SDL_Quit();
    return result;
}
