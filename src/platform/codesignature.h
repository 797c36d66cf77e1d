// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

/** Bundle signatures. Signing writes Contents/_CodeSignature/CodeResources (the SHA-256 of
 *  every file and the target of every symlink in the bundle) and CodeDirectory (the bundle
 *  identifier and the hashes of Info.plist, the executable and CodeResources). A maker
 *  signature adds an Ed25519 signature over CodeDirectory and the maker's team identifier. */
namespace CodeSignature {

struct Verification {
    /** Every file present, hashed and unchanged; nothing added or removed. */
    bool valid = false;
    /** The Ed25519 signature verifies with the given maker key. */
    bool signedByMaker = false;
    /** The signature carries a maker signature at all (valid or not). */
    bool hasMakerSignature = false;
    QString teamIdentifier;
    /** What failed, for the helper's messages; empty when valid. */
    QString problem;
};

/** Signs ad hoc, replacing any earlier signature; throws SystemError. */
void signAdHoc(const QString &bundle);
/** Signs with the maker's private key (PEM) and team identifier; throws SystemError or
 *  std::runtime_error for an unusable key. */
void signWithKey(const QString &bundle, const QByteArray &privateKeyPem, const QString &teamIdentifier);
/** Checks the bundle against its signature; makerPublicKey is the raw 32-byte key. */
Verification verify(const QString &bundle, const QByteArray &makerPublicKey);

} // namespace CodeSignature
