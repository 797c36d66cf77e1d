// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/menuitem.h"

#include <QStringList>

#include <optional>

/** Menu items as the user sees them, one line each: the title, " [x]" or " [ ]" for a check
 *  mark, " (disabled)"; "-" for a separator. */
QStringList describe(const QList<MenuItem> &items);
/** The item reached by following submenu titles; nothing when there is no such item. */
std::optional<MenuItem> itemAt(const QList<MenuItem> &items, const QStringList &titles);
