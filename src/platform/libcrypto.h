// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/lazylibrary.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

/** The functions of OpenSSL's libcrypto that Umbel calls, each opening the library at the
 *  first call: a stack hashes and signs only when it writes its bundle. */
namespace LibCrypto {

LazyLibrary &library();

UMBEL_LAZY_FUNCTION(library(), BIO_free)
UMBEL_LAZY_FUNCTION(library(), BIO_new_mem_buf)
UMBEL_LAZY_FUNCTION(library(), ERR_clear_error)
UMBEL_LAZY_FUNCTION(library(), EVP_Digest)
UMBEL_LAZY_FUNCTION(library(), EVP_DigestFinal_ex)
UMBEL_LAZY_FUNCTION(library(), EVP_DigestInit_ex)
UMBEL_LAZY_FUNCTION(library(), EVP_DigestSign)
UMBEL_LAZY_FUNCTION(library(), EVP_DigestSignInit)
UMBEL_LAZY_FUNCTION(library(), EVP_DigestUpdate)
UMBEL_LAZY_FUNCTION(library(), EVP_DigestVerify)
UMBEL_LAZY_FUNCTION(library(), EVP_DigestVerifyInit)
UMBEL_LAZY_FUNCTION(library(), EVP_MD_CTX_free)
UMBEL_LAZY_FUNCTION(library(), EVP_MD_CTX_new)
UMBEL_LAZY_FUNCTION(library(), EVP_PKEY_free)
UMBEL_LAZY_FUNCTION(library(), EVP_PKEY_get_base_id)
UMBEL_LAZY_FUNCTION(library(), EVP_PKEY_get_raw_public_key)
UMBEL_LAZY_FUNCTION(library(), EVP_PKEY_new_raw_public_key)
UMBEL_LAZY_FUNCTION(library(), EVP_sha256)
UMBEL_LAZY_FUNCTION(library(), OPENSSL_thread_stop)
UMBEL_LAZY_FUNCTION(library(), PEM_read_bio_PrivateKey)

/** Frees what the library made, for std::unique_ptr. (Unqualified, the calls would find
 *  the header's own declarations, which nothing links.) */
struct Free {
    void operator()(EVP_MD_CTX *context) const { LibCrypto::EVP_MD_CTX_free(context); }
    void operator()(EVP_PKEY *key) const { LibCrypto::EVP_PKEY_free(key); }
    void operator()(BIO *bio) const { LibCrypto::BIO_free(bio); }
};

} // namespace LibCrypto
