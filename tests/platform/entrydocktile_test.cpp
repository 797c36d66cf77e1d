// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/entrydocktile.h"

#include "support/testhome.h"

#include <QImage>

namespace {

/** Keeps what it was shown. */
class KeptTile final : public DockTile {
public:
    void show(const QImage &image) override { m_image = image; }
    QImage image() const override { return m_image; }

private:
    QImage m_image;
};

class EntryDockTileTest : public TestHome {};

TEST_F(EntryDockTileTest, EveryImageBecomesTheEntrysIconAndShowsAlongside)
{
    const ApplicationEntry entry(QStringLiteral("der.uzarudi.dazad.work_1a2b3c4d"));
    auto alongside = std::make_unique<KeptTile>();
    // Only borrowed: the tile under test owns the object after the move, so this pointer must not
    // be used once that tile is gone.
    const KeptTile *tray = alongside.get();
    EntryDockTile tile(entry, nullptr, std::move(alongside));
    // Two colours, so the second round shows that a new image replaces an icon already written.
    for (const QColor colour : {QColor(Qt::green), QColor(Qt::magenta)}) {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        tile.show(image);
        // QImage compares formats as well as pixels, and the tile may hand its image back in
        // another format.
        EXPECT_EQ(tile.image().convertToFormat(image.format()), image);
        EXPECT_EQ(tray->image(), image);
        // Loads the file anew, so the icon must be on disk by the time show() returns.
        EXPECT_EQ(QImage(entry.iconPath()).pixelColor(10, 10), colour);
    }
    // Without a tray the entry's icon still follows.
    EntryDockTile alone(entry, nullptr, nullptr);
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::cyan);
    alone.show(image);
    EXPECT_EQ(QImage(entry.iconPath()).pixelColor(10, 10), QColor(Qt::cyan));
}

TEST_F(EntryDockTileTest, TheBadgeShowsAlongsideAndIsKept)
{
    auto alongside = std::make_unique<KeptTile>();
    const KeptTile *tray = alongside.get();
    EntryDockTile tile(ApplicationEntry(QStringLiteral("der.uzarudi.dazad.work_1a2b3c4d")), nullptr, std::move(alongside));
    // A number and then none: taking the badge away has to reach the tray as well. KeptTile
    // overrides nothing for badges, so the DockTile base keeps the count.
    for (const std::optional<int> count : {std::optional<int>(1), std::optional<int>()}) {
        tile.setBadgeCount(count);
        EXPECT_EQ(tile.badgeCount(), count);
        EXPECT_EQ(tray->badgeCount(), count);
    }
}

} // namespace
