// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/bundletampering.h"

#include "support/bundlefixture.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace BundleTampering {

// Builds the list without touching the disk: each change happens when its function is called with
// a bundle path. The functions hold copies of `item` and `outside` because they run after this
// call has returned.
std::vector<Change> insideContents(const QString &outside)
{
    const auto item = [](const QString &bundle, const char *relative) {
        return bundle + QStringLiteral("/Contents/") + QLatin1String(relative);
    };
    return {
        {"file changed after signing",
         [item](const QString &b) {
             const QString icon = item(b, "Resources/AppIcon.icns");
             // The bytes are read before writeFile truncates the icon, so the result is the old
             // content plus a suffix.
             BundleFixture::writeFile(icon, BundleFixture::readFile(icon) + "changed");
         }},
        {"file added", [item](const QString &b) { BundleFixture::writeFile(item(b, "Resources/payload.sh"), "echo planted"); }},
        {"symlink planted that points out",
         [item, outside](const QString &b) { QFile::link(outside, item(b, "Resources/Outside")); }},
        {"executable hard-linked from outside",
         [item, outside](const QString &b) {
             QDir().mkpath(outside);
             const QString second = outside + QStringLiteral("/Umbel");
             // link() refuses a name that exists, so one left by an earlier run must go first.
             QFile::remove(second);
             ::link(QFile::encodeName(item(b, "MacOS/Umbel")).constData(), QFile::encodeName(second).constData());
         }},
    };
}

} // namespace BundleTampering
