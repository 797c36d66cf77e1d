// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/planklaunchers.h"

#include "platform/applicationentry.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/plankdock.h"
#include "platform/plankdockitems.h"
#include "platform/toolerror.h"

#include <QUrl>

namespace {

// The tool name that goes into each ToolError thrown here.
const QString plank = QStringLiteral("Plank");

/** The dock's launcher URIs: Plank's own answer while it runs, its files otherwise or when
 *  it does not answer. */
QStringList launchers(const QString &dockName, bool running)
{
    if (running) {
        // An empty list is still an answer and is returned as such; only the lack of one falls
        // through to the files.
        if (auto answered = PlankDock::persistentApplications(dockName))
            return *answered;
    }
    return PlankDockItems::launchers(dockName);
}

/** The id of the user's own entry the launcher names; empty for any other launcher. */
QString ownDesktopId(const QString &launcher)
{
    const QString path = PlankDockItems::entryPath(launcher);
    if (!path.endsWith(QLatin1String(".desktop")))
        return {};
    // sizeof counts the terminating NUL, so 9 - 1 = 8 characters go: "org.example.App.desktop"
    // gives "org.example.App".
    const QString id = Paths::lastComponent(path).chopped(int(sizeof(".desktop") - 1));
    const QString own = ApplicationEntry(id).path();
    // The file name alone is not enough: an entry of the same name in another folder gets an empty
    // id, because its path differs from the one ApplicationEntry gives.
    return !own.isEmpty() && Paths::standardized(own) == Paths::standardized(path) ? id : QString();
}

// Returns the launchers exactly as the dock holds them, since unpin() hands them back to
// PlankDock::remove(). The id must not be empty: ownDesktopId() answers an empty string for
// foreign launchers, and those would then match.
QStringList launchersOf(const QString &desktopId, const QString &dockName, bool running)
{
    QStringList found;
    for (const QString &launcher : launchers(dockName, running)) {
        if (ownDesktopId(launcher) == desktopId)
            found.append(launcher);
    }
    return found;
}

} // namespace

QStringList PlankLaunchers::pinned() const
{
    // Asked once per call, so that all docks are read from the same kind of source.
    const bool running = DesktopDocks::isRunning(DesktopDocks::Dock::plank);
    QStringList ids;
    for (const QString &dockName : PlankDock::dockNames()) {
        for (const QString &launcher : launchers(dockName, running)) {
            const QString id = ownDesktopId(launcher);
            // An entry pinned in several docks is listed once, at the place where it was first
            // met.
            if (!id.isEmpty() && !ids.contains(id))
                ids.append(id);
        }
    }
    return ids;
}

void PlankLaunchers::pin(const QString &desktopId) const
{
    const QString entry = ApplicationEntry(desktopId).path();
    const QStringList docks = PlankDock::dockNames();
    // Must come before docks.first() below, which needs a list that is not empty.
    if (entry.isEmpty() || docks.isEmpty())
        throw ToolError(plank, QStringLiteral("no dock to pin to"));
    const bool running = DesktopDocks::isRunning(DesktopDocks::Dock::plank);
    for (const QString &dockName : docks) {
        // A launcher in any dock counts as pinned, so an entry that sits in the second dock is not
        // added to the first as well.
        if (!launchersOf(desktopId, dockName, running).isEmpty())
            return;
    }
    if (!running) {
        try {
            // With Plank stopped the item file is enough. Its failure is rethrown as a ToolError,
            // so callers see the same kind of error on both routes.
            PlankDockItems::write(docks.first(), desktopId, entry);
        } catch (const Error &error) {
            throw ToolError(plank, error.description());
        }
        return;
    }
    if (!PlankDock::add(docks.first(), QUrl::fromLocalFile(entry).toString(QUrl::FullyEncoded)))
        throw ToolError(plank, QStringLiteral("the dock did not add the launcher"));
}

void PlankLaunchers::unpin(const QString &desktopId) const
{
    const QString entry = ApplicationEntry(desktopId).path();
    // Without a path there is nothing to compare the dock's launchers with.
    if (entry.isEmpty())
        return;
    const bool running = DesktopDocks::isRunning(DesktopDocks::Dock::plank);
    for (const QString &dockName : PlankDock::dockNames()) {
        if (!running) {
            try {
                // The file route needs no search beforehand, as remove() compares the paths itself
                // and does nothing when no item matches.
                PlankDockItems::remove(dockName, entry);
            } catch (const Error &error) {
                throw ToolError(plank, error.description());
            }
            continue;
        }
        // Removed by the URI Plank holds, which need not be spelt as we would spell it.
        for (const QString &launcher : launchersOf(desktopId, dockName, running)) {
            // The first refusal ends the whole call; launchers already removed stay removed, and
            // later docks are not visited.
            if (!PlankDock::remove(dockName, launcher))
                throw ToolError(plank, QStringLiteral("the dock did not remove the launcher"));
        }
    }
}
