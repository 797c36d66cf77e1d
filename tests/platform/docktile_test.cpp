// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/docktile.h"
#include "support/recordingtile.h"

#include <gtest/gtest.h>

namespace {

// Exercises the one dock tile that callers reach through DockTile::shared(). Installing a tile
// hands over its ownership and puts it behind shared(); installing null brings back the fallback
// with the image it last held. That state outlives a test, so each test shows its own image first.
QImage filled(QColor color)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

TEST(DockTile, WithoutAnInstalledTileTheImageIsKept)
{
    DockTile::shared().show(filled(Qt::red));
    EXPECT_EQ(DockTile::shared().image(), filled(Qt::red));
    DockTile::shared().show(filled(Qt::blue));
    EXPECT_EQ(DockTile::shared().image(), filled(Qt::blue));
}

TEST(DockTile, AnInstalledTileServesUntilItIsRemoved)
{
    DockTile::shared().show(filled(Qt::red));
    auto installed = std::make_unique<RecordingTile>();
    // Taken before the move, which empties the unique_ptr, and used only while the tile is
    // installed.
    RecordingTile *tile = installed.get();
    DockTile::install(std::move(installed));

    DockTile::shared().show(filled(Qt::green));
    EXPECT_EQ(&DockTile::shared(), tile);
    EXPECT_EQ(tile->shows, 1);
    EXPECT_EQ(DockTile::shared().image(), filled(Qt::green));

    DockTile::install(nullptr);
    EXPECT_EQ(DockTile::shared().image(), filled(Qt::red)) << "the fallback kept its own image";
}

} // namespace
