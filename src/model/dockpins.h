// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/desktoppins.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/** The applications pinned in the Dock: the stacks that the docks of the Linux desktop pin
 *  (DesktopPins), and the tiles of the Dock's own preferences, which stay the store of
 *  last resort. Reading never fails: missing or malformed pins read as nothing pinned. */
namespace DockPins {

/** One pinned tile: as the Dock's preferences store it (bookmark, URL text) and as the
 *  desktop's docks pin it (desktop id); either part may be absent. */
struct Tile {
    /** "tile-data" / "book": a file bookmark of the application. */
    std::optional<QByteArray> bookmark;
    /** "tile-data" / "file-data" / "_CFURLString": the file URL the Dock last displayed. */
    std::optional<QString> urlText;
    /** The stack's desktop id when a dock of the desktop pins its entry. */
    std::optional<QString> desktopId = std::nullopt;

    bool operator==(const Tile &) const = default;
};

/** The pins of the preferences and of every dock, read once. Each free function below reads
 *  them anew; a caller with several questions at once asks a snapshot, so every dock is
 *  asked once, and one that hangs costs its wait once. */
class Snapshot {
public:
    static Snapshot read();

    /** As pinnedURLs(). */
    QStringList pinnedURLs() const;
    /** As renamePending(). */
    QStringList renamePending() const;
    /** As tile(). */
    std::optional<Tile> tile(const QString &bundle) const;

private:
    QList<Tile> m_tiles;
    QList<DesktopPins::PinnedStack> m_desktop;
};

/** Where each tile's application is, in Dock order; tiles without a location are left out.
 *  Then the bundles of the stacks the desktop's docks pin that are not listed yet. */
QStringList pinnedURLs();
/** Whether a tile or a dock of the desktop points at the bundle (symbolic links resolved on
 *  both sides). */
bool isPinned(const QString &bundle);
/** The bundles whose tile still shows an older name: the bookmark followed a rename the
 *  Dock has not seen yet, or the entry a desktop's dock pins names the stack otherwise than
 *  its bundle does now (rewriting the entry is enough). */
QStringList renamePending();
/** The first tile of the preferences that points at the bundle, with the stack's desktop id
 *  when a dock of the desktop pins it. */
std::optional<Tile> tile(const QString &bundle);
/** Takes the stack out of every dock of the desktop that pins it, when the tile has a desktop
 *  id; then, when the tile came from the preferences, removes exactly that tile and restarts
 *  the Dock with the command stored there (nothing runs when none is set). Throws
 *  CloneError::tool("Dock", …) when a dock failed or the preferences cannot be read or
 *  written or the tile is missing there or not unique, and passes on the restart command's
 *  failure (the tile is removed by then). */
void unpin(const Tile &tile);
/** Keeps the stack in the docks of the desktop that run now, through its desktop entry.
 *  Throws CloneError::tool("Dock", …) when the bundle has no entry, no dock runs or one
 *  failed. */
void pin(const QString &bundle);

} // namespace DockPins
