// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

/** A fresh Ed25519 key pair made for one test, so no private key ever lives in the tree. */
struct SigningKey {
    /** The private key as unencrypted PEM, the form the signing tool reads. */
    QByteArray privatePem;
    /** The raw 32-byte public key. */
    QByteArray publicKey;

    /** A new pair; `algorithm` names another key type for tests of refused keys. */
    static SigningKey generate(const char *algorithm = "ED25519");
};
