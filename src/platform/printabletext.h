// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/** Text from outside (names, paths) made safe to print on a terminal or in a log: control
 *  characters, line and paragraph separators and invisible formatting characters (bidirectional
 *  overrides, zero-width characters) become visible escapes, so they can neither break a line
 *  apart nor reorder what the reader sees. */
namespace PrintableText {
/** "\n", "\t" and "\r" for those three, "\u{XXXX}" for every other such character.
 *  `keepLineBreaks` keeps "\n" as it is, for messages of several lines. */
QString escaped(const QString &text, bool keepLineBreaks = false);
/** The text without the characters escaped() would escape, for comparing names as a reader
 *  sees them. */
QString visible(const QString &text);
} // namespace PrintableText
