// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

/** The dialog for adding apps to the stack: the installed applications to choose from, several
 *  at once, or app bundles and desktop entry files chosen on disk. */
namespace AddAppsDialog {
/** Opens the dialog without blocking; `done` gets the chosen applications (desktop ids and
 *  paths, as StackStore::add takes them), or nothing when the user cancelled. `inStack` holds
 *  the desktop ids the stack has already: they are shown as such and cannot be chosen. */
void open(const QSet<QString> &inStack, std::function<void(std::optional<QStringList> chosen)> done);
/** The folder the file chooser starts in: "/Applications" where it exists, else
 *  ~/Applications, else the home folder. */
QString startFolder();
} // namespace AddAppsDialog
