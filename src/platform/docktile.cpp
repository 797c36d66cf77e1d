// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/docktile.h"

namespace {

// Holds the one tile of the process: shared() gives the installed tile, or a fallback that merely
// stores its image while the slot is empty.
class StoredDockTile final : public DockTile {
public:
    void show(const QImage &image) override { m_image = image; }
    QImage image() const override { return m_image; }

private:
    QImage m_image;
};

std::unique_ptr<DockTile> &installed()
{
    static std::unique_ptr<DockTile> tile;
    return tile;
}

} // namespace

DockTile::~DockTile() = default;

DockTile &DockTile::shared()
{
    static StoredDockTile stored;
    return installed() ? *installed() : stored;
}

void DockTile::install(std::unique_ptr<DockTile> tile)
{
    // Destroys the tile installed before, so a reference to it from shared() must not be kept
    // across this call.
    installed() = std::move(tile);
}
