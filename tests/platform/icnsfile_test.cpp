// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/icnsfile.h"

#include "support/bundlefixture.h"
#include "support/hostilefiles.h"
#include "support/testhome.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <stdexcept>

namespace {

// Encodes in memory. Width and height are separate so that the tests can also make images that are
// not square.
QByteArray solidPng(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The form of every length in the container: 13 becomes the bytes 00 00 00 0D.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

class IcnsFileTest : public TestHome {
protected:
    QString iconset() const { return path(QStringLiteral("Test.iconset")); }

    // Takes names and sizes from IcnsFile's own table, so the set is complete and a test can then
    // spoil a single image. Calling it again puts a spoiled or removed image back.
    void writeIconset() const
    {
        for (const IcnsFile::IconsetImage &image : IcnsFile::iconsetImages())
            BundleFixture::writeFile(iconset() + QLatin1Char('/') + image.fileName, solidPng(image.pixels, image.pixels));
    }

    /** The message fromIconset throws, or empty when it does not. */
    QString failure() const
    {
        // Only std::runtime_error is turned into a message; an exception of another type escapes
        // and fails the test.
        try {
            IcnsFile::fromIconset(iconset());
        } catch (const std::runtime_error &error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }
};

TEST(IcnsFile, EncodesLengthsAndDecodesBack)
{
    // Covers an empty payload and one whose length needs more than one byte: 300 + 8 = 308, or
    // 0x0134.
    const QList<IcnsFile::Element> elements = {{"icp4", "first"}, {"ic10", ""}, {"ic07", QByteArray(300, 'x')}};
    const QByteArray bytes = IcnsFile::encode(elements);

    EXPECT_EQ(bytes.left(4), "icns");
    // The total counts the file's own 8-byte header too: 8 + 13 + 8 + 308 = 337.
    EXPECT_EQ(bytes.mid(4, 4), bigEndian(quint32(bytes.size())));
    EXPECT_EQ(bytes.mid(8, 8), QByteArray("icp4") + bigEndian(8 + 5)); // the length counts the element's header
    EXPECT_EQ(IcnsFile::decode(bytes), elements);
    // Without elements only the header is written. Decoding it gives an empty list, the same
    // result as for malformed bytes, so callers cannot tell the two apart.
    EXPECT_EQ(IcnsFile::decode(IcnsFile::encode({})), QList<IcnsFile::Element>());
}

TEST(IcnsFile, RejectsMalformedBytes)
{
    // 31 bytes: a header of 8, then elements of 8 + 3 and 8 + 4. Removing or adding one byte makes
    // the stated total disagree with the real size.
    const QByteArray good = IcnsFile::encode({{"icp4", "png"}, {"ic11", "more"}});
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    // The total of 16 is right here and in the next array, so only the element's length can be at
    // fault. A length of 0 would keep a reader that steps by it on the same spot for ever.
    QByteArray zeroLengthElement = QByteArray("icns") + bigEndian(16) + "icp4" + bigEndian(0);
    // A length of 9 claims one payload byte after the element's header, but the data ends at 16.
    QByteArray overlongElement = QByteArray("icns") + bigEndian(16) + "icp4" + bigEndian(9);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"header only, short", "icns"},
        {"wrong magic", wrongMagic},
        {"truncated", good.chopped(1)},
        {"trailing bytes", good + "x"},
        {"element header cut", QByteArray("icns") + bigEndian(12) + "icp4"},
        {"element shorter than its header", zeroLengthElement},
        {"element past the end", overlongElement},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(IcnsFile::decode(c.bytes).isEmpty()) << c.name;
}

TEST_F(IcnsFileTest, ReadsTheTenImagesInFileOrderWithTheirTypes)
{
    writeIconset();
    const QList<IcnsFile::Element> elements = IcnsFile::fromIconset(iconset());

    // Paired by position with iconsetImages(), so reordering that table changes the file's layout
    // and fails here.
    const QList<QByteArray> types = {"icp4", "ic11", "icp5", "ic12", "ic07", "ic13", "ic08", "ic14", "ic09", "ic10"};
    ASSERT_EQ(elements.size(), types.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].type, types[i]);
        const IcnsFile::IconsetImage &image = IcnsFile::iconsetImages()[i];
        // The PNG bytes are taken over exactly as they are in the folder, not encoded anew.
        EXPECT_EQ(elements[i].png, BundleFixture::readFile(iconset() + QLatin1Char('/') + image.fileName)) << image.fileName.toStdString();
        EXPECT_EQ(QImage::fromData(elements[i].png).size(), QSize(image.pixels, image.pixels));
    }
}

TEST_F(IcnsFileTest, NamesTheImageThatIsMissingOrWrong)
{
    const struct {
        const char *fileName;
        QByteArray contents; // empty: the file is removed
        const char *problem;
    } cases[] = {
        {"icon_128x128.png", {}, "missing"},
        {"icon_16x16@2x.png", solidPng(16, 16), "16x16 pixels, expected 32x32"},
        {"icon_512x512.png", solidPng(512, 256), "512x256 pixels, expected 512x512"},
        {"icon_32x32.png", "not a png at all, just text", "not a PNG image"},
    };
    for (const auto &c : cases) {
        // Repairs the image spoiled in the round before, so each round has exactly one problem and
        // the message can name only that file.
        writeIconset();
        const QString file = iconset() + QLatin1Char('/') + QLatin1String(c.fileName);
        if (c.contents.isEmpty())
            QFile::remove(file);
        else
            BundleFixture::writeFile(file, c.contents);
        EXPECT_EQ(failure(), QLatin1String(c.fileName) + QStringLiteral(": ") + QLatin1String(c.problem));
    }
}

TEST_F(IcnsFileTest, NamesAnImageThatIsNoRegularFileOrTooLarge)
{
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends. Both must
    // be turned down as no regular file, and the huge file for its size, instead of being read.
    const struct {
        HostileFiles::Kind kind;
        const char *problem;
    } cases[] = {
        {HostileFiles::Kind::fifo, "cannot be read (Invalid argument)"},
        {HostileFiles::Kind::linkToDevZero, "cannot be read (Invalid argument)"},
        {HostileFiles::Kind::sparseHuge, "cannot be read (File too large)"},
    };
    for (const auto &c : cases) {
        writeIconset();
        const QString file = iconset() + QStringLiteral("/icon_32x32.png");
        // The regular file has to go first, since neither a FIFO nor a link can be created under a
        // name that exists.
        QFile::remove(file);
        HostileFiles::make(file, c.kind);
        EXPECT_EQ(failure(), QStringLiteral("icon_32x32.png: ") + QLatin1String(c.problem)) << HostileFiles::name(c.kind);
        // Removed before the next writeIconset, whose write to this name could otherwise end up in
        // the FIFO or go through the link.
        QFile::remove(file);
    }
}

// No iconset is written, so all images are missing; the message names the first in file order and
// does not mention the folder.
TEST_F(IcnsFileTest, ReportsTheFirstProblemInFileOrder)
{
    EXPECT_EQ(failure(), QStringLiteral("icon_16x16.png: missing")); // no folder at all
}

} // namespace
