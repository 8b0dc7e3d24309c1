// The program's entry point on the real desktop: opens the display, starts the layer on
// the SDL backend and the audio output, and runs WinMain.
#include "backend/sdl/compose_table.h"
#include "backend/sdl/sdl_audio.h"
#include "backend/sdl/sdl_backend.h"
#include "core/layer.h"
#include "gdi/gdi_internal.h"
#include "windows.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>

namespace {

// The command line as WinMain receives it: the arguments after the program's name.
std::string CommandLineOf(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line += ' ';
        }
        line += argv[i];
    }
    return line;
}

} // namespace

int main(int argc, char** argv) {
    // One heap for every thread: the only other threads are short-lived or allocate
    // nothing, and an arena of their own would keep its pages for nothing.
    mallopt(M_ARENA_MAX, 1);
    vx::sdl::UseLatin1ComposeTable();
    // The fonts load while the display opens.
    vx::gdi::PrepareText();
    std::string error;
    auto backend = vx::sdl::SdlBackend::Open(&error);
    if (!backend) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "vexil: cannot open display %s: %s\n",
                     display && *display ? display : "(unset)", error.c_str());
        SDL_Quit();
        return 1;
    }
    vx::StartLayer(*backend);
    vx::sdl::StartAudioOutput();
    std::string commandLine = CommandLineOf(argc, argv);
    int result =
        WinMain(HINSTANCE(vx::ProgramInstance()), nullptr, commandLine.data(), SW_SHOWNORMAL);
    vx::sdl::StopAudioOutput();
    vx::StopLayer();
    backend.reset();
    SDL_Quit();
    return result;
}
