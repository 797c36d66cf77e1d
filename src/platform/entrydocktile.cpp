// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/entrydocktile.h"

#include "platform/pngimage.h"

#include <limits>

// Passes each image to the desktop entry and each badge count to the launcher, and both to the
// second tile when there is one. Only the PNG bytes of the image are kept.
EntryDockTile::EntryDockTile(ApplicationEntry entry, std::unique_ptr<LauncherEntry> launcher,
                             std::unique_ptr<DockTile> alongside)
    : m_entry(std::move(entry))
    , m_launcher(std::move(launcher))
    , m_alongside(std::move(alongside))
{
}

EntryDockTile::~EntryDockTile() = default;

void EntryDockTile::show(const QImage &image)
{
    m_png = PngImage::encode(image);
    m_entry.writeIcon(m_png);
    if (m_alongside)
        m_alongside->show(image);
}

QImage EntryDockTile::image() const
{
    // Decodes anew on every call.
    return PngImage::decode(m_png, std::numeric_limits<int>::max());
}

void EntryDockTile::setBadgeCount(std::optional<int> count)
{
    // badgeCount() is not virtual and reads the base's field, which this call keeps current.
    DockTile::setBadgeCount(count);
    if (m_launcher)
        m_launcher->setCount(count);
    if (m_alongside)
        m_alongside->setBadgeCount(count);
}
