// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

/** The applications pinned in the Dock, read from and written to the Dock's own preferences.
 *  Reading never fails: missing or malformed preferences read as nothing pinned. */
namespace DockPins {

/** One pinned tile as the Dock stores it. */
struct Tile {
    /** "tile-data" / "book": a file bookmark of the application. */
    std::optional<QByteArray> bookmark;
    /** "tile-data" / "file-data" / "_CFURLString": the file URL the Dock last displayed. */
    std::optional<QString> urlText;

    bool operator==(const Tile &) const = default;
};

/** Where each tile's application is, in Dock order; tiles without a location are left out. */
QStringList pinnedURLs();
/** Whether a tile points at the bundle (symbolic links resolved on both sides). */
bool isPinned(const QString &bundle);
/** The bundles whose tile still shows an older name: the bookmark followed a rename the
 *  Dock has not seen yet. */
QStringList renamePending();
/** The first tile that points at the bundle. */
std::optional<Tile> tile(const QString &bundle);
/** Removes exactly this tile and restarts the Dock with the command stored in its
 *  preferences (nothing runs when none is set). Throws CloneError::tool("Dock", …) when the
 *  preferences cannot be read or written or the tile is missing or not unique, and passes on
 *  the restart command's failure (the tile is removed by then). */
void unpin(const Tile &tile);

} // namespace DockPins
