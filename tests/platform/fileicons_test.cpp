// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fileicons.h"

#include "platform/icnsfile.h"
#include "platform/paths.h"
#include "support/bundlefixture.h"
#include "support/hostilefiles.h"
#include "support/testhome.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Checks how FileIcons turns a path into an icon 64 units wide, scaled by a device pixel ratio.
// The tests build bundles whose icon file is named by CFBundleIconFile and fill it with flat
// colours, so the middle pixel tells which stored image was used. Whatever yields no usable icon
// is compared with the generic one, which the fixture obtains by asking for an item that does not
// exist.
QByteArray png(int pixels, QColor colour)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/** Run-length encoded channel of 256 equal bytes, as legacy 16-pixel icons store it. */
QByteArray legacyChannel(char value)
{
    // A control byte of 0x80 + n repeats the byte after it n + 3 times. The two runs give 127 + 3
    // = 130 and 123 + 3 = 126 bytes, together the 256 of a 16 by 16 channel.
    return QByteArray(1, char(0x80 + 127)) + value + QByteArray(1, char(0x80 + 123)) + value;
}

/** The colour in the middle of the image: each test icon is one flat colour. */
QColor centre(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

class FileIconsTest : public TestHome {
protected:
    // The key and the file name are separate, because the key may leave out the .icns ending and
    // tests may let the two differ.
    QString bundleWithIcon(const QString &iconFileKey, const QString &fileName, const QByteArray &contents)
    {
        const QString bundle = BundleFixture::make(path(QStringLiteral("Apps/Work.app")),
                                                   {{QStringLiteral("CFBundleIconFile"), iconFileKey}});
        BundleFixture::writeFile(bundle + QStringLiteral("/Contents/Resources/") + fileName, contents);
        return bundle;
    }

    QImage generic(double ratio) const { return FileIcons::icon(path(QStringLiteral("no-such-item")), ratio); }
};

TEST_F(FileIconsTest, ABundleShowsTheSmallestOfItsImagesThatIsLargeEnough)
{
    const QByteArray icns = IcnsFile::encode({{"ic11", png(32, Qt::red)},
                                              {"ic07", png(128, Qt::green)},
                                              {"ic10", png(1024, Qt::blue)}});
    const QString bundle = bundleWithIcon(QStringLiteral("AppIcon"), QStringLiteral("AppIcon.icns"), icns);
    struct Case {
        double ratio;
        int pixels;
        QColor colour;
    };
    // The wanted width is 64 times the ratio. At 2.0 that is 128, which the green image meets
    // exactly; at 3.0 it is 192, so only the 1024-pixel blue one is large enough. At 0.25 it is
    // 16, and the red one with 32 is the smallest that will do.
    const Case cases[] = {{1.0, 64, Qt::green}, {2.0, 128, Qt::green}, {3.0, 192, Qt::blue}, {0.25, 16, Qt::red}};
    for (const Case &c : cases) {
        const QImage image = FileIcons::icon(bundle, c.ratio);
        EXPECT_EQ(image.size(), QSize(c.pixels, c.pixels)) << c.ratio;
        EXPECT_EQ(image.devicePixelRatio(), c.ratio);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(centre(image), c.colour) << c.ratio;
    }
}

TEST_F(FileIconsTest, IconFileNamesAndFormatsThatWork)
{
    struct Case {
        const char *key;
        const char *file;
        QByteArray contents;
        QColor colour;
    };
    // The first key has the .icns ending and the others do not. In the legacy case the three
    // channels follow as red, green and blue, and the mask of 0xFF bytes makes the icon opaque, so
    // the middle pixel has exactly the colour built from them.
    const Case cases[] = {
        {"Icon.icns", "Icon.icns", IcnsFile::encode({{"ic07", png(128, Qt::green)}}), Qt::green},
        // Only a small image: it is scaled up rather than dropped.
        {"Small", "Small.icns", IcnsFile::encode({{"icp4", png(16, Qt::red)}}), Qt::red},
        // A legacy file without PNGs goes through Qt's icns plugin.
        {"Old", "Old.icns",
         IcnsFile::encode({{"is32", legacyChannel(0x10) + legacyChannel(char(0xC0)) + legacyChannel(0x20)},
                           {"s8mk", QByteArray(256, char(0xFF))}}),
         QColor(0x10, 0xC0, 0x20)},
    };
    for (const Case &c : cases) {
        const QString bundle = bundleWithIcon(QString::fromUtf8(c.key), QString::fromUtf8(c.file), c.contents);
        const QImage image = FileIcons::icon(bundle, 1.0);
        EXPECT_EQ(image.size(), QSize(64, 64)) << c.key;
        EXPECT_EQ(centre(image), c.colour) << c.key;
        // The next case builds its bundle at the same path and should not find this one's icon
        // file in it.
        Paths::removeRecursively(bundle);
    }
}

TEST_F(FileIconsTest, EverythingElseGetsTheGenericApplicationIcon)
{
    const QImage expected = generic(2.0);
    ASSERT_EQ(expected.size(), QSize(128, 128));
    EXPECT_EQ(expected.devicePixelRatio(), 2.0);
    // It is drawn, not empty.
    EXPECT_GT(expected.pixelColor(64, 64).alpha(), 0);
    // A transparent corner and a drawn middle tell the icon from both an empty image and a filled
    // square.
    EXPECT_EQ(expected.pixelColor(0, 0).alpha(), 0);

    const QByteArray icns = IcnsFile::encode({{"ic07", png(128, Qt::green)}});
    struct Case {
        const char *name;
        QVariantMap info;
        const char *file;
        QByteArray contents;
    };
    // Apart from the text file, each case puts a valid green icon on disk, so a loader that took
    // it would differ from the generic icon. That includes 7.icns, which would be found if the
    // number 7 were turned into text.
    const Case cases[] = {
        {"no icon key", {}, "AppIcon.icns", icns},
        {"icon file missing", {{QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon")}}, "Other.icns", icns},
        {"not an icns", {{QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon")}}, "AppIcon.icns", "text"},
        {"name leaves the resources",
         {{QStringLiteral("CFBundleIconFile"), QStringLiteral("../../../Outside.icns")}}, "../../../Outside.icns", icns},
        {"name is no text", {{QStringLiteral("CFBundleIconFile"), 7}}, "7.icns", icns},
    };
    for (const Case &c : cases) {
        const QString bundle = BundleFixture::make(path(QStringLiteral("Apps/Work.app")), c.info);
        BundleFixture::writeFile(bundle + QStringLiteral("/Contents/Resources/") + QString::fromUtf8(c.file), c.contents);
        EXPECT_EQ(FileIcons::icon(bundle, 2.0), expected) << c.name;
        // Removes all of Apps and not just the bundle: three steps up from Contents/Resources is
        // Apps itself, where the case that leaves the resources puts its file.
        Paths::removeRecursively(path(QStringLiteral("Apps")));
        QFile::remove(path(QStringLiteral("Outside.icns")));
    }
    for (const HostileFiles::Kind kind : HostileFiles::kinds) {
        const QString bundle = BundleFixture::make(path(QStringLiteral("Apps/Work.app")),
                                                   {{QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon")}});
        // The file sits at exactly the name the key leads to, so the loader has to deal with it
        // and still answer with the generic icon.
        HostileFiles::make(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"), kind);
        EXPECT_EQ(FileIcons::icon(bundle, 2.0), expected) << HostileFiles::name(kind);
        Paths::removeRecursively(path(QStringLiteral("Apps")));
    }
    // Documents, folders and a folder merely named like an app.
    BundleFixture::writeFile(path(QStringLiteral("notes.txt")), "text");
    QDir().mkpath(path(QStringLiteral("Plain.app")));
    for (const QString &item : {path(QStringLiteral("notes.txt")), home(), path(QStringLiteral("Plain.app"))})
        EXPECT_EQ(FileIcons::icon(item, 2.0), expected) << item.toStdString();
}

TEST_F(FileIconsTest, ALinkToABundleShowsTheBundlesIcon)
{
    const QString bundle = bundleWithIcon(QStringLiteral("AppIcon"), QStringLiteral("AppIcon.icns"),
                                          IcnsFile::encode({{"ic07", png(128, Qt::green)}}));
    ASSERT_TRUE(QFile::link(bundle, path(QStringLiteral("Link.app"))));
    // No ratio is given here, and centre() works from the image's own size, so the check does not
    // depend on the default.
    EXPECT_EQ(centre(FileIcons::icon(path(QStringLiteral("Link.app")))), QColor(Qt::green));
}

TEST_F(FileIconsTest, EveryLoadIsCounted)
{
    // The count runs on across tests, so only the difference means something. Neither path exists,
    // which shows that a load ending in the generic icon counts too.
    const quint64 before = FileIcons::loadCount();
    FileIcons::icon(path(QStringLiteral("a")));
    FileIcons::icon(path(QStringLiteral("b")));
    EXPECT_EQ(FileIcons::loadCount(), before + 2);
}

} // namespace
