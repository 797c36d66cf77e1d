// SPDX-License-Identifier: GPL-3.0-or-later
// The widget header the planted model header reaches for.
#pragma once

#include "model/planted.h"
