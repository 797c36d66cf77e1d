// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/dockpins.h"

#include "model/cloneerror.h"
#include "model/desktoppins.h"
#include "model/stackidentity.h"
#include "platform/applicationbundle.h"
#include "platform/applicationentry.h"
#include "platform/bookmark.h"
#include "platform/desktopid.h"
#include "platform/dockpreferences.h"
#include "platform/paths.h"
#include "platform/toolrunner.h"

#include <QUrl>
#include <QVariantMap>

namespace {

using DockPins::Tile;

// Merges two sources of pins, the tiles in the Dock's preferences and the stacks pinned by the
// desktop's docks, into one view of where each pinned bundle lies. Snapshot::read takes both once
// and its methods answer from those copies, while the free questions take a new snapshot each
// time. Unpinning goes to the desktop's docks first and to the preferences second; pinning goes to
// the desktop's docks alone. A tile for unpin should come from a fresh lookup, since its stored
// part is matched by whole value.
constexpr double restartTimeout = 10;

/** The pinned tiles' dictionaries. One element of another kind means the array is not what
 *  we think it is, and then none of it is trusted. */
QVariantList tileDictionaries(const QVariantList &tiles)
{
    for (const QVariant &tile : tiles) {
        if (tile.typeId() != QMetaType::QVariantMap)
            return {};
    }
    return tiles;
}

// A missing key or a value of another type gives an empty map, so nested lookups can be chained
// without checks in between.
QVariantMap dictionary(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

// Absent or wrongly typed parts stay unset, so a malformed dictionary becomes an empty Tile
// instead of an error. The desktop id is not set here, which the comparison in unpinStored relies
// on.
Tile tileOf(const QVariant &dictionaryValue)
{
    Tile tile;
    const QVariantMap data = dictionary(dictionaryValue.toMap(), QStringLiteral("tile-data"));
    const QVariant book = data.value(QStringLiteral("book"));
    if (book.typeId() == QMetaType::QByteArray)
        tile.bookmark = book.toByteArray();
    const QVariant url = dictionary(data, QStringLiteral("file-data")).value(QStringLiteral("_CFURLString"));
    if (url.typeId() == QMetaType::QString)
        tile.urlText = url.toString();
    return tile;
}

/** The part of a tile that the preferences store. */
Tile storedPart(Tile tile)
{
    // Tiles read back from the preferences carry no desktop id, so one left set here would keep
    // the tile from equalling its own stored copy.
    tile.desktopId.reset();
    return tile;
}

bool isStored(const Tile &tile)
{
    return tile.bookmark || tile.urlText;
}

QList<Tile> tiles()
{
    QList<Tile> result;
    for (const QVariant &dictionaryValue : tileDictionaries(DockPreferences::persistentApps()))
        result.append(tileOf(dictionaryValue));
    return result;
}

std::optional<QString> bookmarkLocation(const Tile &tile)
{
    if (!tile.bookmark)
        return std::nullopt;
    const auto resolution = Bookmark::resolve(*tile.bookmark);
    // A bookmark that no longer resolves counts as absent, which lets location() fall back to the
    // URL text.
    if (!resolution)
        return std::nullopt;
    return resolution->path;
}

std::optional<QString> urlLocation(const Tile &tile)
{
    if (!tile.urlText)
        return std::nullopt;
    const QUrl url(*tile.urlText);
    // A text without the file scheme, such as a bare path, is not a local file URL and yields
    // nothing.
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    return url.toLocalFile();
}

/** The bookmark wins: it follows a moved or renamed bundle, the URL text does not. */
std::optional<QString> location(const Tile &tile)
{
    if (auto path = bookmarkLocation(tile))
        return path;
    return urlLocation(tile);
}

/** Removes exactly this tile from the preferences and restarts the Dock. */
void unpinStored(const Tile &tile)
{
    const QString dock = QStringLiteral("Dock");
    qsizetype removed = 0;
    const auto withoutTile = [&](const QVariantList &tiles) -> std::optional<QVariantList> {
        QVariantList kept;
        // Counted from zero on each call of the lambda, so a repeated call cannot add to an
        // earlier count.
        removed = 0;
        // An array with an element of another kind reads as empty here; the count stays 0 and the
        // lambda offers no new array, so the foreign element is not dropped by a rewrite.
        for (const QVariant &dictionaryValue : tileDictionaries(tiles)) {
            if (tileOf(dictionaryValue) == tile)
                ++removed;
            else
                kept.append(dictionaryValue);
        }
        // Two equal tiles cannot be told apart; removing both could take away more than asked.
        if (removed != 1)
            return std::nullopt;
        return kept;
    };
    // Read and written under the preferences' lock: another process that unpins its own tile
    // meanwhile would otherwise write ours back.
    if (!DockPreferences::updatePersistentApps(withoutTile))
        throw CloneError::tool(dock, QStringLiteral("preferences unavailable"));
    // With stored tiles A, B, A and a request for A, the count is 2: the lambda has given back
    // nothing, and the error leaves before the Dock is restarted.
    if (removed != 1)
        throw CloneError::tool(dock, QStringLiteral("the stack's icon wasn't found in the Dock"));

    // The Dock reads its tiles only when it starts.
    const QStringList command = DockPreferences::restartCommand();
    if (!command.isEmpty())
        ToolRunner::run(command.first(), command.mid(1), restartTimeout);
}

} // namespace

namespace DockPins {

Snapshot Snapshot::read()
{
    Snapshot snapshot;
    snapshot.m_tiles = tiles();
    snapshot.m_desktop = DesktopPins::pinned();
    return snapshot;
}

QStringList Snapshot::pinnedURLs() const
{
    QStringList urls;
    // Canonical forms, kept only for comparing; the result holds the paths as found. Only the
    // desktop's stacks are checked against it, so two preference tiles for one bundle are both
    // listed.
    QStringList listed;
    for (const Tile &tile : m_tiles) {
        if (auto path = location(tile)) {
            urls.append(*path);
            listed.append(Paths::canonical(*path));
        }
    }
    for (const DesktopPins::PinnedStack &stack : m_desktop) {
        if (!listed.contains(Paths::canonical(stack.bundle))) {
            urls.append(stack.bundle);
            listed.append(Paths::canonical(stack.bundle));
        }
    }
    return urls;
}

QStringList Snapshot::renamePending() const
{
    QStringList pending;
    for (const Tile &tile : m_tiles) {
        const auto resolved = bookmarkLocation(tile);
        const auto shown = urlLocation(tile);
        // A rename shows only as a difference between the two, so a tile with just one of them
        // cannot tell.
        if (!resolved || !shown)
            continue;
        if (Paths::standardized(*resolved) != Paths::standardized(*shown)
            || Paths::lastComponent(*resolved) != Paths::lastComponent(*shown))
            pending.append(*resolved);
    }
    for (const DesktopPins::PinnedStack &stack : m_desktop) {
        const auto info = ApplicationBundle::readInfo(stack.bundle);
        // A bundle whose info cannot be read is skipped, as there is no present name to compare.
        // The last condition keeps out a path that a tile above has already added.
        if (info && StackIdentity::nameIn(*info) != stack.shownName && !pending.contains(stack.bundle))
            pending.append(stack.bundle);
    }
    return pending;
}

std::optional<Tile> Snapshot::tile(const QString &bundle) const
{
    const QString wanted = Paths::canonical(bundle);
    std::optional<Tile> found;
    for (const Tile &tile : m_tiles) {
        const auto path = location(tile);
        if (path && Paths::canonical(*path) == wanted) {
            found = tile;
            break;
        }
    }
    for (const DesktopPins::PinnedStack &stack : m_desktop) {
        if (Paths::canonical(stack.bundle) == wanted) {
            // A preferences tile found above keeps its stored parts and gains the id; without one,
            // an otherwise empty Tile carries the id alone. Either way the result has a value,
            // which is what isPinned tests.
            found = found.value_or(Tile());
            found->desktopId = stack.desktopId;
            break;
        }
    }
    return found;
}

QStringList pinnedURLs()
{
    return Snapshot::read().pinnedURLs();
}

bool isPinned(const QString &bundle)
{
    return tile(bundle).has_value();
}

QStringList renamePending()
{
    return Snapshot::read().renamePending();
}

std::optional<Tile> tile(const QString &bundle)
{
    return Snapshot::read().tile(bundle);
}

void unpin(const Tile &tile)
{
    // Held back so that a failing dock does not stop the preferences tile from being removed. If
    // unpinStored throws as well, its error is the one the caller gets.
    std::optional<CloneError> desktopFailure;
    if (tile.desktopId) {
        try {
            DesktopPins::unpin(*tile.desktopId);
        } catch (const CloneError &error) {
            desktopFailure = error;
        }
    }
    // A tile with only a desktop id has no counterpart in the preferences; looking for it there
    // would end in the "wasn't found" error.
    if (isStored(tile))
        unpinStored(storedPart(tile));
    if (desktopFailure)
        throw *desktopFailure;
}

void pin(const QString &bundle)
{
    const QString desktopId = DesktopId::fromBundleIdentifier(ApplicationBundle::identifier(bundle));
    // Checked before DesktopPins::pin, so a bundle that yields no desktop id, or whose entry
    // cannot be read, leaves the docks as they were.
    if (desktopId.isEmpty() || !ApplicationEntry(desktopId).read())
        throw CloneError::tool(QStringLiteral("Dock"), QStringLiteral("the stack has no desktop entry yet; open it once"));
    DesktopPins::pin(desktopId);
}

} // namespace DockPins
