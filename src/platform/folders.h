// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** The well-known folders, read from the environment on every call so tests can move them. */
namespace Folders {
/** $HOME, else the password database's home. */
QString home();
/** ~/Applications */
QString userApplications();
/** /Applications */
QString systemApplications();
/** $XDG_DATA_HOME, else ~/.local/share. */
QString applicationSupport();
/** $XDG_CONFIG_HOME, else ~/.config. */
QString configHome();
/** $XDG_RUNTIME_DIR, else the temporary folder. */
QString runtime();
/** $TMPDIR, else /tmp. */
QString temporary();
} // namespace Folders
