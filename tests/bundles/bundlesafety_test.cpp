// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/bundlesafety.h"

#include "model/cloneerror.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>

namespace {

// Builds bundles that are whole, linked or spoiled and asks BundleSafety::requireSafeToWrite about
// each. refusal() turns its exception into an optional message, so passing and refusing can be
// compared in one expectation. The tests reuse a single bundle path, so the loops clear it before
// each case; otherwise damage from one case could explain the refusal in the next.
class BundleSafetyTest : public TestHome {
protected:
    QString bundle() const { return path(QStringLiteral("Work.app")); }
    QString item(const QString &relative) const { return bundle() + QLatin1Char('/') + relative; }

    /** The message of the error requireSafeToWrite throws, or nothing when it passes. */
    static std::optional<QString> refusal(const QString &bundle)
    {
        // Only a CloneError counts as a refusal, and its kind is checked here for all the tests.
        // Another exception would pass through and fail the test.
        try {
            BundleSafety::requireSafeToWrite(bundle);
        } catch (const CloneError &error) {
            EXPECT_EQ(error.kind(), CloneError::Kind::notOurBundle);
            return error.description();
        }
        return std::nullopt;
    }

    /** Puts a symlink at `relative`, to a copy of what was there (or a plain file), so the
     *  bundle still looks whole through the link. */
    void replaceWithLink(const QString &relative)
    {
        // The target keeps the relative path, so items with the same file name, such as the two
        // CodeResources, get separate places.
        const QString target = path(QStringLiteral("elsewhere/") + relative);
        QDir().mkpath(QFileInfo(target).path());
        if (QFileInfo::exists(item(relative))) {
            // The original is moved away, not copied, because the link needs its path to be free.
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_TRUE(QDir().rename(item(relative), target)) << qPrintable(relative);
        } else {
            // The folder inside the bundle may be missing too, and link() does not create it.
            QDir().mkpath(QFileInfo(item(relative)).path());
            BundleFixture::writeFile(target, "x");
        }
        ASSERT_TRUE(QFile::link(target, item(relative))) << qPrintable(relative);
    }
};

TEST_F(BundleSafetyTest, ourBundleAndNothingAtAllPass)
{
    BundleFixture::make(bundle());
    EXPECT_EQ(refusal(bundle()), std::nullopt);
    // A path with nothing at it passes, since there is no foreign content to overwrite.
    EXPECT_EQ(refusal(path(QStringLiteral("Missing.app"))), std::nullopt);
}

TEST_F(BundleSafetyTest, aSymlinkAtAnyGuardedItemIsRefused)
{
    // Holds folders as well as the files in them: a link at "Contents" redirects everything below
    // it, although each file still looks regular when reached through it.
    const char *const items[] = {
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
    for (const char *relative : items) {
        QDir(bundle()).removeRecursively();
        // Needed as much as the line above. The first round moves all of "Contents" here, and the
        // second could not move Info.plist to a path that is already taken.
        QDir(path(QStringLiteral("elsewhere"))).removeRecursively();
        BundleFixture::make(bundle());
        replaceWithLink(QString::fromUtf8(relative));
        EXPECT_EQ(refusal(bundle()), CloneError::notOurBundle().description()) << relative;
    }
}

TEST_F(BundleSafetyTest, aLinkedOrDanglingBundleIsRefused)
{
    const QString real = BundleFixture::make(path(QStringLiteral("Real.app")));
    // The target is a whole bundle that would pass by itself, so the link alone is the reason for
    // the refusal.
    ASSERT_TRUE(QFile::link(real, bundle()));
    EXPECT_TRUE(refusal(bundle()));

    const QString dangling = path(QStringLiteral("Dangling.app"));
    // A plain existence check follows the link and reports nothing there, which would look like
    // the missing bundle that passes. The link itself has to be noticed.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Nowhere.app")), dangling));
    EXPECT_TRUE(refusal(dangling));
}

TEST_F(BundleSafetyTest, aBundleThatIsNotOursIsRefused)
{
    // Each row spoils one thing in a bundle that is otherwise whole, so a refusal points to that
    // one check. The "umbel" row shows that the executable name is compared with case, the row
    // with the number 1 that its type counts.
    const struct {
        const char *what;
        std::function<void(const QString &bundle)> spoil;
    } cases[] = {
        {"another executable name",
         [](const QString &b) { BundleFixture::make(b, {{QStringLiteral("CFBundleExecutable"), QStringLiteral("Other")}}); }},
        {"the name in another case",
         [](const QString &b) { BundleFixture::make(b, {{QStringLiteral("CFBundleExecutable"), QStringLiteral("umbel")}}); }},
        {"a name that is not text",
         [](const QString &b) { BundleFixture::make(b, {{QStringLiteral("CFBundleExecutable"), 1}}); }},
        {"no executable name",
         [](const QString &b) {
             BundleFixture::make(b);
             // This property list is valid and merely empty, which separates a missing name from a
             // file that cannot be read.
             BundleFixture::writeFile(b + QStringLiteral("/Contents/Info.plist"),
                                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<plist version=\"1.0\"><dict/></plist>\n");
         }},
        {"an unreadable Info.plist",
         [](const QString &b) {
             BundleFixture::make(b);
             BundleFixture::writeFile(b + QStringLiteral("/Contents/Info.plist"), "garbage");
         }},
        {"no Info.plist",
         [](const QString &b) {
             BundleFixture::make(b);
             QFile::remove(b + QStringLiteral("/Contents/Info.plist"));
         }},
        {"no executable",
         [](const QString &b) {
             BundleFixture::make(b);
             QFile::remove(b + QStringLiteral("/Contents/MacOS/Umbel"));
         }},
        {"a folder as executable",
         [](const QString &b) {
             BundleFixture::make(b);
             QFile::remove(b + QStringLiteral("/Contents/MacOS/Umbel"));
             // The file has to go first, as mkpath cannot put a folder in its place. Afterwards
             // something with the right name does exist, so checking for existence alone would not
             // be enough.
             QDir().mkpath(b + QStringLiteral("/Contents/MacOS/Umbel"));
         }},
        {"an empty folder", [](const QString &b) { QDir().mkpath(b); }},
    };
    for (const auto &c : cases) {
        // Also gives the last row a clean start: it creates just the folder, which unlike a
        // missing path is refused.
        QDir(bundle()).removeRecursively();
        c.spoil(bundle());
        EXPECT_EQ(refusal(bundle()), CloneError::notOurBundle().description()) << c.what;
    }
}

} // namespace
