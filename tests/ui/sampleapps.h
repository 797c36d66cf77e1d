// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

/** Application bundles with their own coloured icons, for the panel's tests, screenshots and
 *  demo. */
namespace SampleApps {
/** A bundle at `path` whose .icns icon is a rounded square of `color` with the name's initial. */
QString make(const QString &path, const QColor &color);
/** A desktop entry `<applications>/<id>` named `name`, whose icon is a PNG beside it in the same
 *  style. Returns the entry's path. */
QString makeEntry(const QString &applications, const QString &id, const QString &name, const QColor &color);
/** `count` bundles in `folder`, named from a list of plausible app names (numbered once the
 *  list runs out), each in its own colour. Returns their paths in order. */
QStringList makeMany(const QString &folder, int count);
/** A program that sleeps (given seconds) inside a bundle, so that starting it makes the app run. */
QString makeSleeper(const QString &path);
} // namespace SampleApps
