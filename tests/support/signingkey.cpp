// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/signingkey.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>

// Makes a key pair with OpenSSL and returns it as PEM text and raw public bytes, or throws when a
// step fails, which includes a key type that has no raw public form.
SigningKey SigningKey::generate(const char *algorithm)
{
    const std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY *)> key(EVP_PKEY_Q_keygen(nullptr, nullptr, algorithm),
                                                              EVP_PKEY_free);
    const std::unique_ptr<BIO, int (*)(BIO *)> bio(BIO_new(BIO_s_mem()), BIO_free);
    unsigned char raw[64];
    // Holds the buffer's capacity going in and the key's real length coming out, 32 for Ed25519.
    std::size_t rawSize = sizeof raw;
    if (!key || !bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1
        || EVP_PKEY_get_raw_public_key(key.get(), raw, &rawSize) != 1)
        throw std::runtime_error("could not make a key pair");
    char *pem = nullptr;
    // The pointer leads into the BIO's own memory, so the bytes are copied before the BIO is
    // freed.
    const long pemSize = BIO_get_mem_data(bio.get(), &pem);
    return SigningKey{QByteArray(pem, static_cast<qsizetype>(pemSize)),
                      QByteArray(reinterpret_cast<const char *>(raw), static_cast<qsizetype>(rawSize))};
}
