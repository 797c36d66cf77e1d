// SPDX-License-Identifier: GPL-3.0-or-later
// A model header that reaches up into the widgets: the layer check must refuse it.
#pragma once

#include "ui/planted.h"
