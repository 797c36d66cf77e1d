// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

/** The product's fixed addresses and the texts the about window and sharing show. The web
 *  address, the support address and the owner's name are set when the product is built. */
namespace Links {
QUrl site();
/** What sharing hands on: the web site. */
QUrl shareURL();
QUrl terms();
QUrl privacy();
/** A message to support, its body ending with the version and the operating system; nothing
 *  without a support address. */
std::optional<QUrl> contactMailto(const QString &version, const QString &system);
/** The same with this build's version and the running system. */
std::optional<QUrl> contactMailto();
/** A message the user sends a friend: the share text and the address. */
QUrl shareMailto();
/** The sentence that goes with a shared address. */
QString shareText();
/** "<CFBundleShortVersionString> (<CFBundleVersion>)", "?" for either that is missing or no
 *  text. */
QString version(const QVariantMap &info);
/** The version of the running program's bundle. */
QString version();
/** "© <year> <owner>". */
QString ownerLine(int year);
/** The owner line of the present year. */
QString ownerLine();
} // namespace Links
