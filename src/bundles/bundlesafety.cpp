// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/bundlesafety.h"

#include "bundles/bundleinfo.h"
#include "model/cloneerror.h"
#include "platform/codesignature.h"
#include "platform/log.h"
#include "platform/paths.h"

#include <QFile>

namespace {

// Every item a bundle write reads or replaces; a symlink at any of them could redirect the
// write outside the bundle.
const char *const guardedItems[] = {
    "Contents",
    "Contents/Info.plist",
    "Contents/CodeResources",
    "Contents/MacOS",
    "Contents/MacOS/Umbel",
    "Contents/_CodeSignature",
    "Contents/_CodeSignature/CodeResources",
    "Contents/Resources",
    "Contents/Resources/AppIcon.icns",
    "Contents/Resources/Base.lproj",
    "Contents/Resources/Base.lproj/InfoPlist.strings",
};

// Takes a bundle for an Umbel one when its Info.plist names "Umbel" as the executable, stored as a
// string, and that executable is a regular file. A dictionary that can't be read means no.
bool isOurs(const QString &bundle)
{
    const std::optional<QVariantMap> info = BundleInfo::read(bundle);
    if (!info)
        return false;
    const QVariant executable = info->value(QStringLiteral("CFBundleExecutable"));
    return executable.typeId() == QMetaType::QString && executable.toString() == QLatin1String("Umbel")
        && Paths::isRegularFile(Paths::join(bundle, QStringLiteral("Contents/MacOS/Umbel")));
}

} // namespace

namespace BundleSafety {

// Call before writing to `bundle`. It returns for a path that is free or holds an Umbel bundle,
// and throws notOurBundle for anything else.
void requireSafeToWrite(const QString &bundle)
{
    // Comes before the existence check, so a link whose target is missing is refused here instead
    // of passing as a free path.
    if (Paths::isSymlink(bundle))
        throw CloneError::notOurBundle();
    for (const char *item : guardedItems) {
        if (Paths::isSymlink(Paths::join(bundle, QLatin1String(item))))
            throw CloneError::notOurBundle();
    }
    // Nothing is there yet, as for a bundle about to be made, so there is no content to check.
    if (!Paths::exists(bundle))
        return;
    if (!isOurs(bundle))
        throw CloneError::notOurBundle();
}

// The caller chooses the error that is thrown. It doesn't carry the verifier's finding, so that
// goes to the log first.
void requireIntactSignature(const QString &bundle, const CloneError &refusal)
{
    const CodeSignature::Verification verification = CodeSignature::verify(bundle, {});
    if (verification.valid)
        return;
    Log::note(QStringLiteral("refusing ") + Log::path(bundle) + QStringLiteral(": ") + verification.problem);
    throw refusal;
}

} // namespace BundleSafety
