// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/iconsize.h"
#include "model/stacklayout.h"
#include "platform/loginitem.h"

#include <QString>

class Defaults;

/** The keys of a stack's defaults domain and how their stored values read. */
namespace StackStoreSettings {
inline const QString entriesKey = QStringLiteral("entries");
/** The values of "entries" that could not be wholly read, oldest first, kept for the user. */
inline const QString entriesUnreadableKey = QStringLiteral("entriesUnreadable");
inline const QString layoutKey = QStringLiteral("layout");
inline const QString gridColumnsKey = QStringLiteral("gridColumns");
inline const QString showLabelsKey = QStringLiteral("showLabels");
inline const QString iconSizeKey = QStringLiteral("iconSize");
inline const QString openAllAtLoginKey = QStringLiteral("openAllAtLogin");
inline const QString loginItemWantedKey = QStringLiteral("loginItemWanted");
inline const QString bundleRenamedKey = QStringLiteral("bundleRenamed");

/** The stored layout; grid for none or an unknown text. */
StackLayout layout(const Defaults &defaults);
/** 2 to 5 as stored; anything else, a missing value included, is 3. */
int gridColumns(const Defaults &defaults);
/** Medium for none or an unknown text. */
IconSize iconSize(const Defaults &defaults);
/** "enabled", "not found"…, as log lines name a login item status. */
QString statusText(LoginItem::Status status);
} // namespace StackStoreSettings
