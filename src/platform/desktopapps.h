// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

/** Where desktop entries of installed applications live: the "applications" folder of
 *  $XDG_DATA_HOME and of each $XDG_DATA_DIRS folder, in that order (Flatpak and Snap export
 *  theirs there too). An entry is known by its desktop id, its path below one of those folders
 *  with '/' as '-'. Read from the environment on every call. Any thread. */
namespace DesktopApps {
/** The applications folders, most important first, each once. */
QStringList folders();
/** The desktop id of the entry file at `path`: its path below the first applications folder
 *  that holds it, else its file name. */
QString idOf(const QString &path);
/** The desktop id an item names: a ".desktop" file's path, an "application://<id>" URI or a
 *  bare "<name>.desktop" id; nothing for anything else. */
std::optional<QString> idFrom(const QString &item);
/** The entry file with that id in the first folder that has one, as desktop menus pick it;
 *  empty when none has. A '-' of the id may stand for a subfolder. */
QString find(const QString &id);
/** find() in these folders, as folders() listed them. */
QString find(const QString &id, const QStringList &folders);
/** Every desktop id some applications folder holds an entry file for (in subfolders too),
 *  with the file find() picks for it. Shown or not: DesktopAppInfo tells. */
QMap<QString, QString> installed();
} // namespace DesktopApps
