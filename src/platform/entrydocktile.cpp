// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/entrydocktile.h"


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
    m_image = image;
    m_entry.writeIcon(image);
    if (m_alongside)
        m_alongside->show(image);
}

void EntryDockTile::setBadgeCount(std::optional<int> count)
{
    DockTile::setBadgeCount(count);
    if (m_launcher)
        m_launcher->setCount(count);
    if (m_alongside)
        m_alongside->setBadgeCount(count);
}
