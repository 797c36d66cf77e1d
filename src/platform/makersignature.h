// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

/** Contents/_CodeSignature/CodeSignature: an Ed25519 signature over the code directory's
 *  bytes, with the signer's raw public key and team. */
struct MakerSignature {
    static constexpr qsizetype publicKeySize = 32;
    static constexpr qsizetype signatureSize = 64;

    QString teamIdentifier;
    QByteArray publicKey;
    QByteArray signature;

    /** The signature in the file's bytes; nothing when a field is missing, of another type or
     *  of the wrong size, or the team is empty. */
    static std::optional<MakerSignature> parse(const QByteArray &data);
    QVariantMap toPlist() const;
    /** The signature was made over `message` with the private half of the carried key. */
    bool verifies(const QByteArray &message) const;

    bool operator==(const MakerSignature &) const = default;
};
