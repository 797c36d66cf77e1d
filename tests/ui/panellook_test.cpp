// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelfixture.h"

#include "panel/panelmetrics.h"
#include "panel/panelplacement.h"
#include "platform/windowcompositing.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Checks how the panel looks by grabbing its pixels: the shadow around the box, the first frame of
// the grow animation and the window's shape without a compositor. The tests run through tables of
// cases, and each case builds a new panel, sets the layout before show() and measures with
// window() and content(). Image pixels and widget coordinates are used interchangeably, which
// holds at a device pixel ratio of 1.
class PanelLookTest : public PanelFixture {
protected:
    void TearDown() override
    {
        // The override is set through a static call and so would carry over into later tests; it
        // is taken back before the panel goes.
        WindowCompositing::overrideForTesting(std::nullopt);
        PanelFixture::TearDown();
    }

    /** The whole window as the window server gets it, shadow included. */
    QImage window() const { return panel->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }
    /** Where the content lies in the window. */
    QRect content() const { return panel->view().geometry(); }
};

TEST_F(PanelLookTest, GridAndListCastAShadowAroundTheirBoxAndTheFanNone)
{
    const struct {
        const char *name;
        StackLayout layout;
        bool shadow;
    } cases[] = {
        {"grid", StackLayout::grid, true},
        {"list", StackLayout::list, true},
        {"fan", StackLayout::fan, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makePanel(4);
        store->setLayout(c.layout);
        panel->show(QPointF(400, 10));
        QCoreApplication::processEvents();
        const QImage image = window();
        const QRect box = content();
        // Without a shadow the image is exactly as large as the view, so there is no margin for
        // the samples further down to read.
        if (!c.shadow) {
            EXPECT_EQ(image.size(), box.size()) << "nothing drawn around the fan";
            continue;
        }
        // The box, not its shadow, is what centres on the anchor.
        EXPECT_NEAR(QRectF(QRect(panel->view().mapToGlobal(QPoint(0, 0)), box.size())).center().x(), 400, 1);
        // The samples below read up to three rows under the box, and pixel() needs coordinates
        // inside the image, so a missing margin has to end the test here.
        ASSERT_GT(image.height(), box.bottom() + 4);
        const int x = box.center().x();
        const int y = box.center().y();
        // Darkest just below the box, fading out before the window's edge; lighter above
        // (the light falls from above) and at the sides.
        const int below = qAlpha(image.pixel(x, box.bottom() + 3));
        EXPECT_GT(below, 20);
        // An alpha of at most 3 out of 255 in the last row means that the shadow has run out
        // before the window cuts it off.
        EXPECT_LE(qAlpha(image.pixel(x, image.height() - 1)), 3);
        EXPECT_LT(qAlpha(image.pixel(x, box.top() - 2)), below);
        EXPECT_GT(qAlpha(image.pixel(box.left() - 2, y)), 0);
        EXPECT_GT(qAlpha(image.pixel(box.right() + 2, y)), 0);
        EXPECT_LE(qAlpha(image.pixel(0, y)), 3);
        // Black: a shadow, not a glow.
        const QRgb shade = image.pixel(x, box.bottom() + 3);
        // The sum is 0 only if each of the three channels is 0.
        EXPECT_EQ(qRed(shade) + qGreen(shade) + qBlue(shade), 0);
    }
}

/** Share of pixels inside `area` where the two images differ by more than a rounding error. */
double differingShare(const QImage &a, const QImage &b, const QRect &area)
{
    int differing = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            ++all;
            // One channel that is off by 25 or more is enough, and the pixel still counts once; 24
            // is tolerated, which leaves room for smoothing.
            if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
                std::abs(qBlue(p) - qBlue(q)) > 24 || std::abs(qAlpha(p) - qAlpha(q)) > 24)
                ++differing;
        }
    }
    // An empty area gives 0, the same as two equal images, instead of a division by zero.
    return all > 0 ? double(differing) / all : 0;
}

// Grabs the panel at rest, shrinks that picture with the same transform the animation starts from,
// and compares it with the real first frame. The comparison is confined to one child widget,
// because a child paints itself and could stay at full size while the view around it is scaled.
TEST_F(PanelLookTest, TheGrowAnimationScalesEveryPartOfThePanel)
{
    const struct {
        const char *name;
        StackLayout layout;
        int apps;
        // Looks the child up once the panel exists; lambdas without captures convert to this plain
        // function pointer.
        QWidget *(*part)(const StackView &view);
    } cases[] = {
        {"the empty state's button", StackLayout::grid, 0,
         [](const StackView &view) -> QWidget * { return view.findChild<QPushButton *>(); }},
        {"the scroll bar of a long list", StackLayout::list, 40,
         [](const StackView &view) -> QWidget * { return view.findChild<QScrollBar *>(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makePanel(c.apps);
        store->setLayout(c.layout);
        // At rest first, then the first frame of the grow: the same panel, scaled.
        setReduceMotion(true);
        panel->show(QPointF(400, 10));
        QCoreApplication::processEvents();
        const QImage rest = window();
        QWidget *part = c.part(panel->view());
        ASSERT_NE(part, nullptr);
        ASSERT_TRUE(part->isVisible());
        // The grab covers the whole panel, so the child's place is needed in the panel's
        // coordinates, not in those of its parent.
        const QRect partRect(part->mapTo(panel.get(), QPoint(0, 0)), part->size());
        panel->hide();
        setReduceMotion(false);
        panel->show(QPointF(400, 10));
        // No events are processed between show() and this grab, unlike at rest, so the animation
        // has had no chance to move on from its first frame.
        const QImage growing = window();
        ASSERT_EQ(growing.size(), rest.size());

        // The first frame is the panel at rest shrunk around the grow point.
        const QPoint origin = content().topLeft();
        // Qt applies the factors from left to right: the content's corner goes to the origin, the
        // scale is applied in content coordinates, and the result goes back. With the content at
        // (30, 20), the window point (30, 20) enters the scale as (0, 0).
        const QTransform grow = QTransform::fromTranslate(-origin.x(), -origin.y()) *
                                PanelPlacement::growTransform(panel->growAnchor(), QSizeF(content().size()),
                                                              PanelPlacement::showScaleFrom) *
                                QTransform::fromTranslate(origin.x(), origin.y());
        QImage expected(rest.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the picture is read.
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setTransform(grow);
            painter.drawImage(0, 0, rest);
        }
        // Takes in both the full-size and the shrunk place, so a child left unscaled shows up as a
        // difference. The clipping keeps pixel() inside the image.
        const QRect around = partRect.united(grow.mapRect(partRect)).intersected(growing.rect());
        // Of 10000 pixels, up to 499 may differ, as resampled edges do not match exactly.
        EXPECT_LT(differingShare(growing, expected, around), 0.05);
    }
}

TEST_F(PanelLookTest, WithoutACompositorTheWindowTakesTheShapeOfItsContentAndHoldsStill)
{
    const struct {
        const char *name;
        StackLayout layout;
        bool compositing;
    } cases[] = {
        {"grid, no compositor", StackLayout::grid, false},
        {"fan, no compositor", StackLayout::fan, false},
        {"grid, compositor", StackLayout::grid, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WindowCompositing::overrideForTesting(c.compositing);
        // With motion allowed, a missing fade can only be put down to the missing compositor.
        setReduceMotion(false);
        makePanel(3);
        store->setLayout(c.layout);
        panel->show(QPointF(400, 10));
        if (c.compositing) {
            EXPECT_TRUE(panel->mask().isEmpty()) << "translucent windows need no shape";
            // Nothing has run the event loop since show(), so the fade is still at its beginning.
            EXPECT_LT(panel->windowOpacity(), 1) << "fading in";
            continue;
        }
        EXPECT_EQ(panel->windowOpacity(), 1) << "no fade the window server cannot show";
        EXPECT_EQ(panel->size(), content().size()) << "no room for a shadow";
        // The window is as large as its content here, so item rectangles in view coordinates can
        // be tested against the mask without mapping.
        const QRegion shape = panel->mask();
        const StackView &view = panel->view();
        for (const StackEntry &entry : store->entries()) {
            // The tile's middle; the fan item's icon, at its right end.
            const QRectF item = *view.itemRect(entry.id);
            const double iconSide = PanelMetrics::fanIconSize(store->iconSize());
            // For a fan item whose right edge is at 200 with an icon 48 wide, the point is at x =
            // 176.
            const QPointF drawn = c.layout == StackLayout::fan ? QPointF(item.right() - iconSide / 2, item.center().y())
                                                                : item.center();
            EXPECT_TRUE(shape.contains(drawn.toPoint())) << qPrintable(entry.name);
        }
        // The clear corner of the window stays out: outside the rounded box, beside the fan.
        EXPECT_FALSE(shape.contains(QPoint(1, 1)));
        // The box fills the grid's middle even where no tile lies; the fan has no such box to
        // test.
        if (c.layout == StackLayout::grid) {
            EXPECT_TRUE(shape.contains(content().center()));
        }
    }
}

} // namespace
