// I/O ports of the PC: the programmable interval timer and the speaker gate of port 0x61.
#pragma once

#include "win_types.h"

BYTE inp(WORD port);
BYTE outp(WORD port, BYTE value);
