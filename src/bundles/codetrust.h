// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

/** Who signed a bundle. Every failure answers false. */
namespace CodeTrust {
/** The requirement a maker build meets: a maker signature by the build's public key and team. */
QString requirement();
/** The bundle verifies and carries a valid maker signature of this build's maker. */
bool isSignedByMaker(const QString &bundle);
/** The raw 32-byte Ed25519 public key of the maker. */
QByteArray makerPublicKey();
QString makerTeamIdentifier();
/** Replaces the maker's key and team (tests make their own pair); empty restores the build's. */
void setMakerForTesting(const QByteArray &publicKey, const QString &teamIdentifier);
} // namespace CodeTrust
