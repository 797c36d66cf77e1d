// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/applicationentry.h"
#include "platform/docktile.h"
#include "platform/launcherentry.h"

#include <memory>

/** The Dock tile as Linux docks show it: the icon file of the application's desktop entry,
 *  replaced with every image, which the docks redraw at once, and the badge through the
 *  launcher entry. A tile of the desktop's own (the tray icon) may show the same beside it. */
class EntryDockTile final : public DockTile {
public:
    /** `launcher` and `alongside` may be missing. */
    EntryDockTile(ApplicationEntry entry, std::unique_ptr<LauncherEntry> launcher, std::unique_ptr<DockTile> alongside);
    ~EntryDockTile() override;
    EntryDockTile(const EntryDockTile &) = delete;
    EntryDockTile &operator=(const EntryDockTile &) = delete;

    void show(const QImage &image) override;
    /** The image decoded from the icon it wrote: an idle process keeps the few kilobytes of
     *  PNG rather than the tile's pixels. */
    QImage image() const override;
    void setBadgeCount(std::optional<int> count) override;

private:
    ApplicationEntry m_entry;
    std::unique_ptr<LauncherEntry> m_launcher;
    std::unique_ptr<DockTile> m_alongside;
    QByteArray m_png;
};
