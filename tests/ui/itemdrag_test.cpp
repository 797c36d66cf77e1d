// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelfixture.h"

#include "ui/dragimage.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ItemDragTest : public PanelFixture {
protected:
    /** The floating icon of the drag in progress, if one shows. */
    static const DragImage *dragImage()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (const auto *image = qobject_cast<const DragImage *>(widget); image && image->isVisible())
                return image;
        }
        return nullptr;
    }

    /** Drags the entry's item far out of the panel and lets go after the dwell. */
    void dragOut(qsizetype index)
    {
        const QPoint start = centreOf(index);
        const QPoint outside(start.x(), -200);
        press(start);
        moveTo(start + QPoint(6, 0));
        moveTo(outside);
        QTest::qWait(500); // longer than the dwell
        release(outside);
    }

    /** Pixels of an icon's colours (not the grey of the box) within `area` of the view. */
    int colourfulPixels(const QRect &area) const
    {
        const QImage image = panel->view().grab().toImage();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (QColor(image.pixel(x, y)).hsvSaturation() > 60)
                    ++count;
            }
        }
        return count;
    }
};

TEST_F(ItemDragTest, TheDragImageKeepsThePointWhereTheItemWasPressedUnderThePointer)
{
    open(3);
    const StackView &view = panel->view();
    const QRectF item = *view.itemRect(store->entries()[1].id);
    // Pressed well off the item's centre.
    const QPoint pressed = (item.topLeft() + QPointF(10, 12)).toPoint();
    press(pressed);
    moveTo(pressed + QPoint(6, 0));
    ASSERT_TRUE(view.dragging());
    const QPoint pointer = pressed + QPoint(40, 30);
    moveTo(pointer);

    const DragImage *image = dragImage();
    ASSERT_NE(image, nullptr);
    // The image is centred on the press point as the drag starts and moves with the pointer.
    const QPointF expected = QPointF(view.mapToGlobal(pointer - QPoint(6, 0)));
    const QPointF centre = QRectF(image->geometry()).center();
    EXPECT_NEAR(centre.x(), expected.x(), 1);
    EXPECT_NEAR(centre.y(), expected.y(), 1);
    release(pointer);
    EXPECT_EQ(dragImage(), nullptr);
}

TEST_F(ItemDragTest, AnAppDraggedOutShrinksAwayUnlessMotionIsReduced)
{
    for (const bool reduceMotion : {true, false}) {
        SCOPED_TRACE(reduceMotion ? "reduced motion" : "full motion");
        setReduceMotion(reduceMotion);
        // Two by two: the last app leaves a hole that no other app glides into.
        makePanel(4);
        store->setGridColumns(2);
        panel->show(QPointF(400, 10));
        QCoreApplication::processEvents();
        const QRect place = panel->view().itemRect(store->entries()[3].id)->toAlignedRect();
        ASSERT_GT(colourfulPixels(place), 100);

        dragOut(3);
        ASSERT_EQ(store->entries().size(), 3);
        if (reduceMotion) {
            EXPECT_EQ(colourfulPixels(place), 0) << "gone at once";
        } else {
            EXPECT_GT(colourfulPixels(place), 100) << "still drawn as the shrinking begins";
            EXPECT_TRUE(QTest::qWaitFor([&] { return colourfulPixels(place) == 0; }, 3000));
        }
    }
}

} // namespace
