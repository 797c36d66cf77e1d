// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/makersignature.h"

#include "platform/libcrypto.h"
#include "platform/plistfields.h"


#include <memory>

namespace {

// parse() and toPlist() share these keys, so what one writes the other finds.
const QString kTeamIdentifier = QStringLiteral("teamIdentifier");
const QString kPublicKey = QStringLiteral("publicKey");
const QString kSignature = QStringLiteral("signature");

// The pointer borrows the array's storage: it holds only while the array lives unchanged.
const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

} // namespace

std::optional<MakerSignature> MakerSignature::parse(const QByteArray &data)
{
    const std::optional<QVariantMap> plist = PlistFields::dictionary(data);
    if (!plist)
        return std::nullopt;
    const std::optional<QString> team = PlistFields::field<QString>(*plist, kTeamIdentifier);
    const std::optional<QByteArray> key = PlistFields::field<QByteArray>(*plist, kPublicKey);
    const std::optional<QByteArray> signature = PlistFields::field<QByteArray>(*plist, kSignature);
    if (!team || team->isEmpty() || !key || key->size() != publicKeySize || !signature
        || signature->size() != signatureSize)
        return std::nullopt;
    return MakerSignature{*team, *key, *signature};
}

QVariantMap MakerSignature::toPlist() const
{
    return {{kTeamIdentifier, teamIdentifier}, {kPublicKey, publicKey}, {kSignature, signature}};
}

// A true result ties the message to the carried key only; teamIdentifier takes no part in the
// check.
bool MakerSignature::verifies(const QByteArray &message) const
{
    // The fields are public and may be filled without parse(). The calls below pass the fixed
    // sizes 32 and 64, so a shorter array would be read past its end.
    if (publicKey.size() != publicKeySize || signature.size() != signatureSize)
        return false;
    const std::unique_ptr<EVP_PKEY, LibCrypto::Free> key(
        LibCrypto::EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(publicKey), publicKeySize));
    const std::unique_ptr<EVP_MD_CTX, LibCrypto::Free> ctx(LibCrypto::EVP_MD_CTX_new());
    // Ed25519 hashes internally, so the digest is null and the message goes in whole. Only 1 means
    // success; 0 and negative results both count as a failed check.
    const bool ok = key && ctx && LibCrypto::EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1
        && LibCrypto::EVP_DigestVerify(ctx.get(), bytes(signature), signatureSize, bytes(message),
                            static_cast<std::size_t>(message.size()))
            == 1;
    // A failed step leaves entries in the thread's OpenSSL error queue, where a later caller could
    // take them for its own.
    LibCrypto::ERR_clear_error();
    return ok;
}
