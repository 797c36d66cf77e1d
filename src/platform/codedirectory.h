// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

/** Contents/_CodeSignature/CodeDirectory, the part of a signature a maker signs: the format
 *  version, the bundle identifier, the SHA-256 of the resource list and, for a maker
 *  signature, the team. */
struct CodeDirectory {
    /** Records files and symlinks. */
    static constexpr qint64 firstVersion = 1;
    /** Also records every folder and the sealed permission bits; what signing writes. */
    static constexpr qint64 currentVersion = 2;
    static constexpr qsizetype digestSize = 32;

    qint64 version = currentVersion;
    QString identifier;
    QByteArray resourcesHash;
    /** Empty for an ad-hoc signature. */
    QString teamIdentifier;

    /** The directory in the file's bytes; nothing when they are not a well-formed directory of
     *  a version this build knows. */
    static std::optional<CodeDirectory> parse(const QByteArray &data);
    QVariantMap toPlist() const;

    bool operator==(const CodeDirectory &) const = default;
};
