// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

/** Icons of files as the panel shows them, 64 × 64 points. */
namespace FileIcons {
inline constexpr double pointSize = 64;
/** A bundle's own icon (its CFBundleIconFile .icns in Contents/Resources), a desktop entry's
 *  Icon (ThemeIcon: theme names only on the GUI thread), else the generic application icon;
 *  rendered for the device pixel ratio. Never null. Thread-safe. */
QImage icon(const QString &path, double devicePixelRatio = 1.0);
/** A desktop entry's icon from its Icon value, for a caller that read the entry already; the
 *  generic application icon when it names none that can be found. */
QImage desktopEntryIcon(const QString &icon, double devicePixelRatio = 1.0);
/** The PNG exactly `pixels` wide that the bundle's own .icns holds, as it is stored there, so
 *  that it can be copied without decoding it; nothing when there is none. */
std::optional<QByteArray> storedPng(const QString &bundle, int pixels);
/** The generic application icon, filling `rect`. */
void drawGeneric(QPainter &painter, const QRectF &rect);
/** How many times icon() has run in this process; tests count it to prove icons are reused. */
quint64 loadCount();
} // namespace FileIcons
