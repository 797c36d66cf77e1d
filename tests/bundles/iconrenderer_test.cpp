// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/iconrenderer.h"

#include "model/cloneerror.h"
#include "platform/icnsfile.h"
#include "platform/systemerror.h"
#include "platform/toolerror.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QDir>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

// Checks the stack icon from its layout to the file on disk: cell rectangles as numbers, then
// pixels of rendered images, then the written icon file. The geometry has its origin at the bottom
// left with y growing upwards, while image rows count from the top, so the drawing tests convert
// between the two before they sample a pixel. Flat coloured squares stand for the app icons, which
// keeps the expected pixels predictable. The file tests also look for leftover iconset folders,
// after success and after failure alike.
constexpr double tolerance = 0.01;

QImage solid(const QColor &color, int side = 64)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QList<QImage> apps(int count)
{
    // The colours repeat after five icons. Red has to stay first, since the shadow test expects a
    // red pixel from a single app.
    const QList<QColor> colors = {Qt::red, Qt::green, Qt::yellow, Qt::blue, Qt::magenta};
    QList<QImage> list;
    for (int i = 0; i < count; ++i)
        list.append(solid(colors[i % colors.size()]));
    return list;
}

// Its colour is also the default one, which the test of unparsable colours relies on.
const StackIdentity blue{QStringLiteral("Blue"), QStringLiteral("#5C6AF9")};

// Goes through the encoded PNG and back, then converts to one fixed format, so that pixels compare
// alike whatever format the decoder picks.
QImage rendered(const StackIdentity &identity, const QList<QImage> &icons, int pixels)
{
    return QImage::fromData(IconRenderer::png(identity, icons, pixels)).convertToFormat(QImage::Format_ARGB32);
}

/** Top-left pixel row of a bottom-left y inside an image of the given height. */
int rowAt(double y, int height)
{
    // With height 256, y 230 gives row 26 and y 26 gives row 230. Rounding down picks the row
    // whose top edge lies at or just above y.
    return int(std::floor(height - y));
}

TEST(IconRendererGeometry, MatchesTheReferenceAt256Points)
{
    const IconRenderer::Geometry g = IconRenderer::geometry(QRectF(0, 0, 256, 256), 4, false);
    EXPECT_NEAR(g.body.x(), 25, tolerance);
    EXPECT_NEAR(g.body.y(), 25, tolerance);
    EXPECT_NEAR(g.body.width(), 206, tolerance);
    EXPECT_NEAR(g.body.height(), 206, tolerance);
    // Measured against the 206 point body, the corner radius is 0.225, a cell 0.305 and the gap
    // 0.07 of its side.
    EXPECT_NEAR(g.cornerRadius, 46.35, tolerance);
    EXPECT_NEAR(g.cellSide, 62.83, tolerance);
    EXPECT_NEAR(g.gap, 14.42, tolerance);
    EXPECT_TRUE(g.shadows);

    // Cells fill top-left, top-right, bottom-left, bottom-right; y grows upwards.
    const double margin = (206 - (14.42 + 2 * 62.83)) / 2;
    // An icon is drawn larger than its cell by 1024/824, the same ratio as the whole 256 points to
    // the 206 point body. Here that is 62.83 × 1.2427 = 78.08 points, so it sticks out by about
    // 7.63 on each side.
    const double grow = 62.83 * (1024.0 / 824 - 1) / 2;
    // Two cells and the gap take 140.08 of 206 points, which leaves a margin of 32.96 on either
    // side. The near cells therefore start at 57.96 and the far ones at 135.21.
    const double near = 25 + margin;
    const double far = near + 62.83 + 14.42;
    const QPointF corners[] = {{near, far}, {far, far}, {near, near}, {far, near}};
    ASSERT_EQ(g.iconRects.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(g.iconRects[i].x(), corners[i].x() - grow, tolerance) << i;
        EXPECT_NEAR(g.iconRects[i].y(), corners[i].y() - grow, tolerance) << i;
        EXPECT_NEAR(g.iconRects[i].width(), 62.83 * 1024 / 824, tolerance) << i;
        EXPECT_NEAR(g.iconRects[i].height(), 62.83 * 1024 / 824, tolerance) << i;
    }
}

TEST(IconRendererGeometry, DrawsAtMostTheFirstFourApps)
{
    const QRectF rect(0, 0, 256, 256);
    const IconRenderer::Geometry four = IconRenderer::geometry(rect, 4, false);
    const struct {
        qsizetype apps;
        qsizetype rects;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {5, 4}, {40, 4}};
    for (const auto &c : cases) {
        const IconRenderer::Geometry g = IconRenderer::geometry(rect, c.apps, false);
        ASSERT_EQ(g.iconRects.size(), c.rects) << c.apps;
        // The rectangles must be a prefix of the four-app layout: a cell's place does not depend
        // on how many apps there are, so a single app sits at the top left and is not centred.
        EXPECT_EQ(g.iconRects, four.iconRects.mid(0, c.rects)) << c.apps;
    }
}

TEST(IconRendererGeometry, SmallRectsAreWholePointsWithoutShadows)
{
    // The side of 100.5 and the offset origin make sure that rounding is applied to the final
    // coordinates, not just to sizes that were whole to begin with.
    for (const double side : {16.0, 32.0, 64.0, 128.0, 100.5}) {
        const IconRenderer::Geometry g = IconRenderer::geometry(QRectF(3, 7, side, side), 4, true);
        const IconRenderer::Geometry exact = IconRenderer::geometry(QRectF(3, 7, side, side), 4, false);
        EXPECT_FALSE(g.shadows);
        for (qsizetype i = 0; i < g.iconRects.size(); ++i) {
            const QRectF r = g.iconRects[i];
            for (const double v : {r.x(), r.y(), r.width()})
                EXPECT_EQ(v, std::round(v)) << side << " cell " << i;
            EXPECT_EQ(r.height(), r.width());
            // Position and width are each rounded on their own from the exact layout. The width is
            // not worked out from two rounded edges.
            EXPECT_EQ(r.x(), std::round(exact.iconRects[i].x()));
            EXPECT_EQ(r.y(), std::round(exact.iconRects[i].y()));
            EXPECT_EQ(r.width(), std::round(exact.iconRects[i].width()));
        }
    }
}

// Just under the one app's cell there is a shadow at full size and none when drawn small:
// there the pixel matches an icon with no apps at all.
TEST(IconRendererDrawing, AppShadowsOnlyWhenNotSmall)
{
    const struct {
        int pixels;
        bool shadowed;
    } cases[] = {{16, false}, {64, false}, {128, false}, {256, true}, {512, true}};
    for (const auto &c : cases) {
        // Sizes up to 128 use the small layout, so 16, 64 and 128 fall on that side and 256 and
        // 512 on the other.
        const QRectF cell = IconRenderer::geometry(QRectF(0, 0, c.pixels, c.pixels), 1, c.pixels < 129).iconRects[0];
        const QImage withApp = rendered(blue, apps(1), c.pixels);
        const QImage bare = rendered(blue, {}, c.pixels);
        ASSERT_EQ(withApp.size(), QSize(c.pixels, c.pixels));
        const int x = int(cell.center().x());
        // The rectangle's lower edge as an image row. Rounding up passes a row the icon covers
        // only in part, so this is the first row wholly beneath it, and two rows higher is still
        // inside the icon.
        const int below = int(std::ceil(c.pixels - cell.y()));
        EXPECT_EQ(withApp.pixel(x, below - 2), qRgb(255, 0, 0)) << c.pixels << ": the red icon is there";
        // Both images are sampled at the same spot, because the body is a gradient and its grey
        // differs from row to row. A shadow has to darken it by more than 10 levels.
        const int under = qGray(withApp.pixel(x, below + (c.shadowed ? 1 : 0)));
        const int body = qGray(bare.pixel(x, below + (c.shadowed ? 1 : 0)));
        if (c.shadowed)
            EXPECT_LT(under, body - 10) << c.pixels;
        else
            EXPECT_EQ(under, body) << c.pixels;
    }
}

TEST(IconRendererDrawing, FillsTheBodyWithTheGradientOfItsColour)
{
    const QImage image = rendered(StackIdentity{QStringLiteral("Red"), QStringLiteral("#C04020")}, {}, 256);
    // Moves each channel the given fraction of the way to the target and allows 3 levels of
    // difference. Red 0xC0 is 192, so 18 % toward 255 gives about 203 near the top, and 22 %
    // toward 0 gives about 150 near the bottom.
    const auto expect = [&](int row, double fraction, double target) {
        const QRgb pixel = image.pixel(128, row);
        const double components[] = {0xC0, 0x40, 0x20};
        const int actual[] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(actual[i], components[i] + (target - components[i]) * fraction, 3) << "row " << row << " channel " << i;
    };
    expect(rowAt(231 - 1, 256), 0.18, 255); // just inside the top edge: 18 % toward white
    expect(rowAt(25 + 1, 256), 0.22, 0);    // just inside the bottom edge: 22 % toward black
    EXPECT_EQ(qAlpha(image.pixel(128, 2)), 0) << "outside the body and its shadow";
    EXPECT_EQ(qAlpha(image.pixel(2, 128)), 0);
}

TEST(IconRendererDrawing, UnparsableColoursFallBackToTheDefaultBlue)
{
    const QImage reference = IconRenderer::image(blue, apps(2), 128);
    for (const char *text : {"", "purple", "#GGGGGG", "#5C6AF", "##5C6AF9"})
        EXPECT_EQ(IconRenderer::image(StackIdentity{QStringLiteral("S"), QString::fromLatin1(text)}, apps(2), 128), reference) << text;
    // A valid colour one step away from the default must still give another image. Otherwise the
    // comparisons above would also pass if every colour were drawn as the default.
    EXPECT_NE(IconRenderer::image(StackIdentity{QStringLiteral("S"), QStringLiteral("#5C6AF8")}, apps(2), 128), reference);
}

TEST(IconRendererDrawing, ImagesRenderAtTheirPixelRatio)
{
    // 128 points at a ratio of 2 make 256 pixels, which is why the flat image below is rendered at
    // 256.
    const QImage image = IconRenderer::image(blue, apps(4), 128, 2);
    EXPECT_EQ(image.size(), QSize(256, 256));
    EXPECT_EQ(image.devicePixelRatio(), 2);
    // The same drawing as 256 pixels at one point each, up to anti-aliasing.
    const QImage flat = rendered(blue, apps(4), 256);
    const QImage scaled = image.convertToFormat(QImage::Format_ARGB32);
    // Keeps the largest difference over all pixels and channels, alpha included, so a mismatch is
    // reported once and not for thousands of pixels.
    int worst = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const QRgb a = scaled.pixel(x, y);
            const QRgb b = flat.pixel(x, y);
            for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b), qAlpha(a) - qAlpha(b)})
                worst = std::max(worst, std::abs(d));
        }
    }
    EXPECT_LE(worst, 8);
    // A size of zero yields a null image here, whereas png() throws for it, as the next test
    // shows.
    EXPECT_TRUE(IconRenderer::image(blue, apps(1), 0).isNull());
}

TEST(IconRendererDrawing, PngFailsWithoutABitmap)
{
    try {
        IconRenderer::png(blue, {}, 0);
        // Reached only when png() returns normally. An exception of another type passes the
        // handler below and fails the test as well.
        FAIL() << "no error";
    } catch (const CloneError &error) {
        EXPECT_EQ(error.kind(), CloneError::Kind::icon);
        EXPECT_EQ(error.detail(), QStringLiteral("bitmap"));
    }
}

TEST(IconRendererDrawing, BrandMarkHasThreeWhiteTilesAndACoralOne)
{
    const QImage image = IconRenderer::brandImage(256).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(256, 256));
    // Tile centres, bottom-left based: body 25…231, margin 0.2 × 206, tile 0.262 × 206, gap 0.076 × 206.
    const double tile = 0.262 * 206;
    // The tile is 53.97 points wide, so the near centre is 25 + 41.2 + 26.99 = 93.19 and the far
    // centre, one tile and one gap further on, is 162.81.
    const double near = 25 + 0.2 * 206 + tile / 2;
    const double far = near + tile + 0.076 * 206;
    const auto at = [&](double x, double y) { return image.pixel(int(x), rowAt(y, 256)); };
    for (const QRgb white : {at(near, near), at(near, far), at(far, far)}) {
        EXPECT_GT(qRed(white), 235);
        EXPECT_GT(qBlue(white), 235);
    }
    // Far in x and near in y is the bottom right tile.
    const QRgb coral = at(far, near);
    EXPECT_GT(qRed(coral), 240);
    EXPECT_LT(qGreen(coral), 150);
    EXPECT_LT(qBlue(coral), 120);
    // The exact centre lies in the gap between the tiles, which runs from about 120.2 to 135.8, so
    // the body's own blue shows there.
    const QRgb body = at(128, 128);
    EXPECT_GT(qBlue(body), qRed(body) + 100);
}

class IconRendererICNS : public TestHome {
protected:
    /** Leftover iconset folders beside the icon files the tests write, or in the temporary
     *  folder where they once went (and stayed after a kill). */
    QStringList iconsets() const
    {
        // The leading star also matches names with something in front, such as a dot. Listing
        // those needs the Hidden filter, as QDir leaves them out by default.
        const QStringList pattern{QStringLiteral("*UmbelIcon-*")};
        return QDir(home()).entryList(pattern, QDir::AllEntries | QDir::Hidden)
            + QDir(qEnvironmentVariable("TMPDIR")).entryList(pattern, QDir::AllEntries | QDir::Hidden);
    }
};

TEST_F(IconRendererICNS, WritesTenImagesThatQtReads)
{
    const QString destination = path(QStringLiteral("Stack.icns"));
    IconRenderer::writeICNS(blue, apps(4), destination);

    const QList<IcnsFile::Element> elements = IcnsFile::decode(BundleFixture::readFile(destination));
    // The loop below indexes both lists with the same number, so their lengths have to agree
    // first. The order of the images in the file is part of what is checked.
    ASSERT_EQ(elements.size(), IcnsFile::iconsetImages().size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const IcnsFile::IconsetImage &image = IcnsFile::iconsetImages()[i];
        EXPECT_EQ(elements[i].type, image.type);
        EXPECT_EQ(QImage::fromData(elements[i].png, "PNG").size(), QSize(image.pixels, image.pixels)) << image.fileName.toStdString();
    }
    // Compares decoded pixels and not PNG bytes, so a different compression would not matter.
    EXPECT_EQ(QImage::fromData(elements[0].png, "PNG"), QImage::fromData(IconRenderer::png(blue, apps(4), 16), "PNG"));

    // Reads the file a second time through Qt's own icns support, so the result does not rest on
    // IcnsFile alone.
    QImageReader reader(destination, "icns");
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    EXPECT_EQ(reader.imageCount(), 10);
    EXPECT_FALSE(reader.read().isNull());
    EXPECT_EQ(iconsets(), QStringList());
}

TEST_F(IconRendererICNS, RemovesTheIconsetAfterAFailure)
{
    // A folder where the icon file should go makes the helper fail after the iconset exists.
    QDir().mkpath(path(QStringLiteral("Stack.icns")));
    // The error type tells the stage: ToolError once the iconset exists and the helper fails,
    // SystemError in the next test, where the iconset folder can't be made at all.
    EXPECT_THROW(IconRenderer::writeICNS(blue, apps(2), path(QStringLiteral("Stack.icns"))), ToolError);
    EXPECT_EQ(iconsets(), QStringList());
}

// The iconset is made beside the icon file, inside the staged copy a bundle write sweeps away
// even after a kill; it never goes into the temporary folder, where a kill left it for good.
TEST_F(IconRendererICNS, ReportsAnIconsetFolderItCannotCreate)
{
    const QString file = path(QStringLiteral("not-a-folder"));
    BundleFixture::writeFile(file, "x");
    // One parent folder does not exist and the other is a plain file. Neither may be repaired on
    // the way, so the missing folder must still be missing afterwards.
    for (const char *destination : {"missing/Stack.icns", "not-a-folder/Stack.icns"}) {
        EXPECT_THROW(IconRenderer::writeICNS(blue, apps(1), path(QString::fromLatin1(destination))), SystemError) << destination;
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing"))));
    }
    EXPECT_EQ(iconsets(), QStringList());
}

} // namespace
