// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <functional>
#include <optional>

/** The dialog for adding apps to the stack: application bundles only, several at once. */
namespace AddAppsDialog {
/** Opens the dialog without blocking; `done` gets the chosen applications, or nothing when
 *  the user cancelled. */
void open(std::function<void(std::optional<QStringList> chosen)> done);
/** The folder the dialog starts in: "/Applications" where it exists, else ~/Applications,
 *  else the home folder. */
QString startFolder();
} // namespace AddAppsDialog
