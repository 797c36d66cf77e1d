// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

/** One picture: the layout, the settings and where the Dock was clicked. */
struct Shot {
    // Serves as the picture's file name and, with dashes replaced, as the test's name, so it must
    // be unique among the shots.
    const char *name;
    StackLayout layout;
    IconSize iconSize;
    bool labels;
    // With 0 the panel shows its empty state.
    int apps;
    // Only x varies between shots; y is 10 throughout. The mirrored fan is opened at 20, close to
    // the left edge.
    double anchorX;
    /** Highlight the second app, so the bubble of the unlabelled grid shows. */
    bool select;
};

// The parameter interface adds GetParam() to a fixture that is already a test class.
class PanelScreenshots : public PanelFixture, public ::testing::WithParamInterface<Shot> {};

/** The panel over a plain desktop-like backdrop, so its translucent box reads as it would. */
QImage onBackdrop(const QPixmap &panel)
{
    constexpr int margin = 24;
    // A pixmap's size is in device pixels, so it is divided by the ratio first: 400 pixels at a
    // ratio of 2 become 200, and with both margins the picture is 248 wide.
    QImage image(panel.size() / panel.devicePixelRatio() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, QColor(0x3a, 0x6e, 0xa5));
    gradient.setColorAt(1, QColor(0x8e, 0x5a, 0x9b));
    painter.fillRect(image.rect(), gradient);
    painter.drawPixmap(margin, margin, panel);
    return image;
}

TEST_P(PanelScreenshots, SavesThePanel)
{
    const Shot shot = GetParam();
    makePanel(shot.apps);
    store->setLayout(shot.layout);
    store->setIconSize(shot.iconSize);
    store->setShowLabels(shot.labels);
    // A fixed column count keeps the pictures alike: the seven apps of the grid shots make one
    // full row and one of three.
    store->setGridColumns(4);
    panel->show(QPointF(shot.anchorX, 10));
    // Index 1 needs at least two entries. The selection is set before the events run, so the grab
    // below shows it.
    if (shot.select && shot.apps > 1)
        panel->selection().setId(store->entries()[1].id);
    QCoreApplication::processEvents();
    // An empty stack has to report the grid, whichever layout was chosen.
    EXPECT_EQ(store->effectiveLayout(), shot.apps == 0 ? StackLayout::grid : shot.layout);

    const QPixmap pixmap = panel->grab();
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size() / pixmap.devicePixelRatio(), panel->view().sizeHint());
    // The macro must expand to a string literal, as QStringLiteral takes nothing else, so the
    // folder is fixed at build time.
    const QString folder = QStringLiteral(UMBEL_SCREENSHOT_DIR);
    // mkpath() also succeeds when the folder exists, so a later run writes over the earlier
    // pictures.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(onBackdrop(pixmap).save(folder + QLatin1Char('/') + QLatin1String(shot.name) + QStringLiteral(".png")));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PanelScreenshots,
    ::testing::Values(Shot{"grid-small", StackLayout::grid, IconSize::small, true, 7, 400, false},
                      Shot{"grid-large", StackLayout::grid, IconSize::large, true, 7, 400, true},
                      Shot{"grid-nolabels-small", StackLayout::grid, IconSize::small, false, 7, 400, true},
                      Shot{"grid-nolabels-large", StackLayout::grid, IconSize::large, false, 7, 400, true},
                      Shot{"list-small", StackLayout::list, IconSize::small, true, 6, 400, true},
                      Shot{"list-large", StackLayout::list, IconSize::large, true, 16, 400, false},
                      Shot{"fan-small", StackLayout::fan, IconSize::small, true, 6, 600, false},
                      Shot{"fan-large", StackLayout::fan, IconSize::large, true, 6, 600, true},
                      Shot{"fan-mirrored", StackLayout::fan, IconSize::medium, true, 6, 20, false},
                      Shot{"empty-small", StackLayout::grid, IconSize::small, true, 0, 400, false},
                      Shot{"empty-large", StackLayout::grid, IconSize::large, true, 0, 400, false}),
    [](const ::testing::TestParamInfo<Shot> &info) {
        // GoogleTest does not accept dashes in parameter names, so "fan-small" becomes
        // "fan_small".
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
