// The Windows-style API that the program calls: the whole of it.
#pragma once

#include "win_controls.h"
#include "win_gdi.h"
#include "win_hw.h"
#include "win_kernel.h"
#include "win_types.h"
#include "win_user.h"
