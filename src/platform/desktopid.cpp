// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopid.h"

#include <QStringList>

// Rewrites ids by plain text substitution, part by part, and checks neither the identifier nor the
// id it is given.
QString DesktopId::fromBundleIdentifier(const QString &bundleIdentifier)
{
    QStringList parts = bundleIdentifier.split(QLatin1Char('.'));
    for (QString &part : parts) {
        part.replace(QLatin1Char('-'), QLatin1Char('_'));
        // The empty check guards front(), which needs a character: "a..7z" gives "a.._7z".
        if (!part.isEmpty() && part.front().isDigit())
            part.prepend(QLatin1Char('_'));
    }
    return parts.join(QLatin1Char('.'));
}

QString DesktopId::objectPath(const QString &desktopId)
{
    // Works on a copy, because replace() changes the string in place.
    return QLatin1Char('/') + QString(desktopId).replace(QLatin1Char('.'), QLatin1Char('/'));
}
