// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <memory>
#include <optional>

/** The application's tile in the Dock. show() replaces what it shows at once. Main thread
 *  only. */
class DockTile {
public:
    virtual ~DockTile();

    virtual void show(const QImage &image) = 0;
    /** The image shown last; null before the first. */
    virtual QImage image() const = 0;
    /** Shows the count over the icon, or no badge; docks that draw none ignore it. */
    virtual void setBadgeCount(std::optional<int> count) { m_badgeCount = count; }
    /** The count set last; nothing before the first or after it was cleared. */
    std::optional<int> badgeCount() const { return m_badgeCount; }

    /** The tile installed at start; until then, or without one, a tile that only keeps the
     *  image (no tray, tests). */
    static DockTile &shared();
    /** Chosen once at start; nullptr goes back to the image-keeping tile. */
    static void install(std::unique_ptr<DockTile> tile);

private:
    std::optional<int> m_badgeCount;
};
