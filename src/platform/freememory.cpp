// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/freememory.h"

#include <malloc.h>

void FreeMemory::giveBack()
{
    // Zero asks for no extra free space atop the heap.
    malloc_trim(0);
}
