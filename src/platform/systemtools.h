// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** The helper programs that stand in for the system's codesign, iconutil and open. They live
 *  in the running program's bundle at Contents/Helpers. */
namespace SystemTools {
QString codesign();
QString iconutil();
QString open();
} // namespace SystemTools
