// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/entrydocktile.h"

EntryDockTile::EntryDockTile(ApplicationEntry entry, std::unique_ptr<DockTile> alongside)
    : m_entry(std::move(entry))
    , m_alongside(std::move(alongside))
{
}

void EntryDockTile::show(const QImage &image)
{
    m_image = image;
    m_entry.writeIcon(image);
    if (m_alongside)
        m_alongside->show(image);
}
