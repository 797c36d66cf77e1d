// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <memory>

/** The application's tile in the Dock. show() replaces what it shows at once. Main thread
 *  only. */
class DockTile {
public:
    virtual ~DockTile();

    virtual void show(const QImage &image) = 0;
    /** The image shown last; null before the first. */
    virtual QImage image() const = 0;

    /** The tile installed at start; until then, or without one, a tile that only keeps the
     *  image (no tray, tests). */
    static DockTile &shared();
    /** Chosen once at start; nullptr goes back to the image-keeping tile. */
    static void install(std::unique_ptr<DockTile> tile);
};
