// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

/** The freedesktop.org desktop entry file: its value escapes and its Exec quoting. */
namespace DesktopEntryFormat {
/** A string value with the key file's escapes, so that any text stays on its one line. */
QString escapedValue(const QString &text);
QString unescapedValue(const QString &text);
/** One argument of an Exec value: always quoted, so no path character can split it or reach
 *  a shell; field codes are escaped as "%%". Escape the whole Exec value with escapedValue()
 *  afterwards. */
QString quotedArgument(const QString &argument);
/** The arguments an Exec value stands for, its quoting and escapes undone; field codes other
 *  than "%%" stand for nothing. */
QStringList execArguments(const QString &execValue);
/** The keys of the group ([Desktop Entry] unless named), values unescaped; the first of a
 *  repeated key. */
QHash<QString, QString> keys(const QByteArray &contents, const QString &group = QStringLiteral("Desktop Entry"));
} // namespace DesktopEntryFormat
