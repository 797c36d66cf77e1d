// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/coderesources.h"

#include "platform/codedirectory.h"
#include "platform/plistfields.h"

namespace {

// Converts a snapshot to and from the four maps of the resource list. parse() takes the format
// version from its caller, because the list does not state its own, and that version decides
// whether the folder and mode maps are required or forbidden.
const QString kFiles = QStringLiteral("files");
const QString kSymlinks = QStringLiteral("symlinks");
const QString kFolders = QStringLiteral("folders");
const QString kModes = QStringLiteral("modes");

// The sealed bits are 07500 in octal. A mode of 0500 passes, while 0644 leaves 0244 and fails;
// walk() masks modes the same way, so such a value could never equal one read from disk.
bool onlySealedBits(const QMap<QString, qint64> &modes)
{
    for (const qint64 mode : modes) {
        if ((mode & ~BundleSnapshot::sealedModeBits) != 0)
            return false;
    }
    return true;
}

} // namespace

namespace CodeResources {

QVariantMap toPlist(const BundleSnapshot &snapshot)
{
    return {{kFiles, PlistFields::toPlist(snapshot.files)},
            {kSymlinks, PlistFields::toPlist(snapshot.symlinks)},
            {kFolders, PlistFields::toPlist(snapshot.folders)},
            {kModes, PlistFields::toPlist(snapshot.fileModes)}};
}

std::optional<BundleSnapshot> parse(const QByteArray &data, qint64 version)
{
    if (version < CodeDirectory::firstVersion || version > CodeDirectory::currentVersion)
        return std::nullopt;
    const std::optional<QVariantMap> plist = PlistFields::dictionary(data);
    if (!plist)
        return std::nullopt;
    // Both formats need these two maps; a list without one of them is malformed, not empty.
    const auto files = PlistFields::typedMap<QByteArray>(*plist, kFiles);
    const auto symlinks = PlistFields::typedMap<QString>(*plist, kSymlinks);
    if (!files || !symlinks)
        return std::nullopt;
    if (version == CodeDirectory::firstVersion) {
        // A first-format list never carried these; one that does is a later list relabelled
        // to shed their checks.
        if (plist->contains(kFolders) || plist->contains(kModes))
            return std::nullopt;
        // The empty maps mean "not recorded", not "no folders", so the comparison must be told the
        // version and leave them out.
        return BundleSnapshot{*files, *symlinks, {}, {}};
    }
    const auto folders = PlistFields::typedMap<qint64>(*plist, kFolders);
    const auto modes = PlistFields::typedMap<qint64>(*plist, kModes);
    if (!folders || !modes || !onlySealedBits(*folders) || !onlySealedBits(*modes))
        return std::nullopt;
    return BundleSnapshot{*files, *symlinks, *folders, *modes};
}

} // namespace CodeResources
