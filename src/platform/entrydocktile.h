// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/applicationentry.h"
#include "platform/docktile.h"

#include <memory>

/** The Dock tile as Linux docks show it: the icon file of the application's desktop entry,
 *  replaced with every image, which the docks redraw at once. A tile of the desktop's own
 *  (the tray icon) may show the same image beside it. */
class EntryDockTile final : public DockTile {
public:
    EntryDockTile(ApplicationEntry entry, std::unique_ptr<DockTile> alongside);

    void show(const QImage &image) override;
    QImage image() const override { return m_image; }

private:
    ApplicationEntry m_entry;
    std::unique_ptr<DockTile> m_alongside;
    QImage m_image;
};
