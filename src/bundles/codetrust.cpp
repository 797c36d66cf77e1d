// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/codetrust.h"

#include "bundles/stackcloner.h"
#include "platform/codesignature.h"

#include <mutex>
#include <optional>

namespace {

// Decides whether a bundle carries a valid signature from one particular maker, known by a public
// key and a team. The pair comes from build-time macros unless a test has set an override; each
// check copies it under the mutex and passes the key to CodeSignature::verify. A missing key or an
// exception gives a negative answer, as it does in the ad hoc check.
struct Maker {
    QByteArray publicKey;
    QString teamIdentifier;
};

std::mutex overrideMutex;
std::optional<Maker> makerOverride;

constexpr qsizetype kPublicKeySize = 32;

/** The build's own maker; a key that is not 64 hex digits becomes empty, so nothing verifies. */
Maker builtInMaker()
{
    const QByteArray hex(UMBEL_MAKER_PUBLIC_KEY);
    const QByteArray key = QByteArray::fromHex(hex);
    // fromHex skips characters that are not hex digits, so the key is encoded again and compared
    // with the input; stray characters would otherwise go unnoticed.
    const bool wellFormed = key.size() == kPublicKeySize && key.toHex() == hex.toLower();
    return Maker{wellFormed ? key : QByteArray(), QStringLiteral(UMBEL_MAKER_TEAM_ID)};
}

Maker currentMaker()
{
    const std::lock_guard guard(overrideMutex);
    return makerOverride ? *makerOverride : builtInMaker();
}

} // namespace

namespace CodeTrust {

QString requirement()
{
    // Built once from the compiled-in maker, so an override from setMakerForTesting does not show
    // here.
    static const QString text = [] {
        const Maker maker = builtInMaker();
        return QStringLiteral("anchor maker and team \"%1\" and key \"%2\"")
            .arg(maker.teamIdentifier, QString::fromLatin1(maker.publicKey.toHex()));
    }();
    return text;
}

bool isSignedByMaker(const QString &bundle)
{
    try {
        // One snapshot, so key and team belong to the same maker even if the override changes
        // meanwhile.
        const Maker maker = currentMaker();
        if (maker.publicKey.isEmpty())
            return false;
        const CodeSignature::Verification result = CodeSignature::verify(bundle, maker.publicKey);
        return result.valid && result.signedByMaker && result.teamIdentifier == maker.teamIdentifier;
    } catch (...) {
        return false;
    }
}

QByteArray makerPublicKey()
{
    return currentMaker().publicKey;
}

QString makerTeamIdentifier()
{
    return currentMaker().teamIdentifier;
}

void setMakerForTesting(const QByteArray &publicKey, const QString &teamIdentifier)
{
    const std::lock_guard guard(overrideMutex);
    if (publicKey.isEmpty())
        makerOverride.reset();
    else
        makerOverride = Maker{publicKey, teamIdentifier};
}

} // namespace CodeTrust

bool StackCloner::isAdHocSigned(const QString &bundle)
{
    try {
        const CodeSignature::Verification result = CodeSignature::verify(bundle, {});
        return result.valid && !result.hasMakerSignature;
    } catch (...) {
        return false;
    }
}
