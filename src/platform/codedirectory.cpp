// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codedirectory.h"

#include "platform/plistfields.h"

namespace {

// Converts a code directory between its property-list bytes and a CodeDirectory. parse() returns a
// value only when each field passes its check, and toPlist() leaves out an empty team, which
// parse() reads back as empty.
const QString kVersion = QStringLiteral("version");
const QString kIdentifier = QStringLiteral("identifier");
const QString kResourcesHash = QStringLiteral("resourcesHash");
const QString kTeamIdentifier = QStringLiteral("teamIdentifier");

} // namespace

std::optional<CodeDirectory> CodeDirectory::parse(const QByteArray &data)
{
    const std::optional<QVariantMap> plist = PlistFields::dictionary(data);
    if (!plist)
        return std::nullopt;
    const std::optional<qint64> version = PlistFields::field<qint64>(*plist, kVersion);
    const std::optional<QString> identifier = PlistFields::field<QString>(*plist, kIdentifier);
    const std::optional<QByteArray> hash = PlistFields::field<QByteArray>(*plist, kResourcesHash);
    // The hash must be exactly 32 raw bytes, so a shortened digest or one in hex (64 characters)
    // is refused here, before it is compared with anything.
    if (!version || *version < firstVersion || *version > currentVersion || !identifier || !hash
        || hash->size() != digestSize)
        return std::nullopt;
    // An ad-hoc directory has no team at all; a team that is there must be one.
    const std::optional<QString> team = PlistFields::field<QString>(*plist, kTeamIdentifier);
    // A missing key passes; a key with an empty or non-string value does not, so an empty
    // teamIdentifier has one meaning.
    if (plist->contains(kTeamIdentifier) && (!team || team->isEmpty()))
        return std::nullopt;
    return CodeDirectory{*version, *identifier, *hash, team.value_or(QString())};
}

QVariantMap CodeDirectory::toPlist() const
{
    QVariantMap plist{{kVersion, version}, {kIdentifier, identifier}, {kResourcesHash, resourcesHash}};
    if (!teamIdentifier.isEmpty())
        plist.insert(kTeamIdentifier, teamIdentifier);
    return plist;
}
