// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

/** The apps the welcome window's pictures borrow icons from: a web browser, a mail program
 *  and a notes or text editor, each the first of a few widespread desktop entries that is
 *  installed. */
namespace WelcomeSampleApps {
/** The entry files of those found, in that order; empty when none is installed. */
QStringList paths();
} // namespace WelcomeSampleApps
