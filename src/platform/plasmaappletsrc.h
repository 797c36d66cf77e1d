// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

/** KDE Plasma's task-manager launchers as its configuration file keeps them:
 *  $XDG_CONFIG_HOME/plasma-org.kde.plasma.desktop-appletsrc, key "launchers" (a KConfig list:
 *  "applications:<desktop id>.desktop", "file://…", "preferred://…") in the groups
 *  [Containments][N][Applets][M][Configuration][General]. */
namespace PlasmaAppletsRc {

QString path();
/** The launchers of every task manager in file order, as written (escapes kept). */
QStringList launchers(const QByteArray &contents);
/** The file with every launcher for which `drop` answers true taken out of every task
 *  manager; every other byte stays as it was. */
QByteArray withoutLaunchers(const QByteArray &contents, const std::function<bool(const QString &launcher)> &drop);

} // namespace PlasmaAppletsRc
