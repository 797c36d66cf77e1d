// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

/** The image a desktop entry's Icon value stands for. */
namespace ThemeIcon {
/** An absolute path is read as an image file (at most a few megabytes, never a FIFO or a
 *  device); a name is looked up in the icon theme in use, with hicolor and then the pixmaps
 *  folders of the XDG data folders as fallback ("foo.png" is taken as "foo"). Square, `pixels`
 *  wide; null when there is no such icon. Qt's icon loader is not thread-safe, so names are
 *  looked up on the GUI thread only and answer null elsewhere. */
QImage image(const QString &icon, int pixels);
/** Forgets what the theme lookups found, so an icon installed or removed since is seen. GUI
 *  thread. */
void reload();
} // namespace ThemeIcon
