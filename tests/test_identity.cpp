// The identity the layer's own tests run under: the program's names, so that the folders
// and variables the tests look at are the ones the program uses.
#include "vx_program.h"

static const bool identified = (vx::SetProgramIdentity({"Vexil", "io.github.vexiltimer.Vexil",
                                                        "vexil", "VEXIL_DPI", "0", "usage\n"}),
                                true);
