// Vexil's identity for the layer: its name, application id, folders and command line help.
#include "vx_program.h"

// The build gives the version and the application id (one id for the desktop entry, the
// icons and the window class).
#ifndef VEXIL_VERSION
#define VEXIL_VERSION "0.9"
#endif
#ifndef VEXIL_APP_ID
#define VEXIL_APP_ID "io.github.vexiltimer.Vexil"
#endif

static const char szUsage[] =
    "Usage: vexil [--help | --version]\n"
    "\n"
    "Vexil is a countdown timer, clock alarm and stopwatch for the X11 desktop.\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Files (the settings folder is $XDG_CONFIG_HOME/vexil, else ~/.config/vexil):\n"
    "  VEXIL.INI  the settings: read at start, written by Setup's Save\n"
    "  WIN.INI    [windows] Device= names the printer (else the CUPS default)\n"
    "  VEXIL.HLP  the help file (F1), from <prefix>/share/vexil\n"
    "  VEXIL.ANN, VEXIL.BMK  the help's annotations and bookmarks\n"
    "  split time reports go where the Save dialog says;\n"
    "  $XDG_CACHE_HOME/vexil (else ~/.cache/vexil) caches the compose table\n"
    "\n"
    "Environment:\n"
    "  XDG_CONFIG_HOME  the parent of the settings folder (default ~/.config)\n"
    "  VEXIL_DPI        the display DPI to scale to, 48 to 480 (default: the display's)\n"
    "  PRINTER          the CUPS queue to print to when WIN.INI names none\n"
    "  PAPERSIZE        the paper size for printing (a4, letter, ...)\n"
    "  DISPLAY          the X11 display (on a Wayland desktop, XWayland's)\n";

static const vx::ProgramIdentity kIdentity{
    "Vexil", VEXIL_APP_ID, "vexil", "VEXIL_DPI", VEXIL_VERSION, szUsage,
};

static const bool bIdentified = (vx::SetProgramIdentity(kIdentity), true);
