// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

/** Bundle signatures. Signing writes Contents/_CodeSignature/CodeResources (the SHA-256 of
 *  every file, the target of every symlink, every folder and the sealed permission bits) and
 *  CodeDirectory (the format version, the bundle identifier and the hash of CodeResources). A
 *  maker signature adds the maker's team identifier to CodeDirectory and, in CodeSignature, an
 *  Ed25519 signature over it with the signer's public key. Signatures of the first format,
 *  which record no folders and no permissions, still verify by what they record. */
namespace CodeSignature {

struct Verification {
    /** Every file, symlink and folder present and unchanged, nothing added or removed, and
     *  nothing in the signature folder but the signature's own files. */
    bool valid = false;
    /** The bundle is valid and its maker signature was made with the given maker key. */
    bool signedByMaker = false;
    /** The signature carries a maker signature, by whichever key. */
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
/** Checks the bundle against its signature; makerPublicKey is the raw 32-byte key. Never
 *  throws: every failure is an invalid result with its problem. */
Verification verify(const QString &bundle, const QByteArray &makerPublicKey);

} // namespace CodeSignature
