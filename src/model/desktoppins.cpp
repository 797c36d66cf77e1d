// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/desktoppins.h"

#include "model/cloneerror.h"
#include "model/stackidentity.h"
#include "platform/applicationentry.h"
#include "platform/desktopdocks.h"
#include "platform/docklaunchers.h"
#include "platform/paths.h"
#include "platform/toolerror.h"

#include <functional>
#include <optional>

namespace {

// Passed as the step of the errors thrown here, so their messages begin with "Dock failed: ".
const QString dock = QStringLiteral("Dock");

/** The bundle whose executable this is: "<bundle>.app/Contents/MacOS/<name>". */
std::optional<QString> bundleOfExecutable(const QString &executable)
{
    // For "/x/Games.app/Contents/MacOS/run" the three steps give the MacOS folder, the Contents
    // folder and "/x/Games.app", which is the answer.
    const QString macOS = Paths::parent(executable);
    const QString contents = Paths::parent(macOS);
    const QString bundle = Paths::parent(contents);
    if (!executable.startsWith(u'/') || Paths::lastComponent(macOS) != QLatin1String("MacOS")
        || Paths::lastComponent(contents) != QLatin1String("Contents") || !bundle.endsWith(QLatin1String(".app")))
        return std::nullopt;
    return bundle;
}

// Finds the bundle by way of the id's application entry; nothing when the id has another prefix,
// the entry can't be read or its executable doesn't lie in a bundle.
std::optional<DesktopPins::PinnedStack> stackOf(const QString &desktopId)
{
    // The dot matters: with a prefix of "a.b", the ids "a.b" and "a.b.c" pass but "a.bc" doesn't.
    // Testing the id first also spares reading the entries of unrelated launchers.
    if (desktopId != StackIdentity::identifierPrefix
        && !desktopId.startsWith(StackIdentity::identifierPrefix + QLatin1Char('.')))
        return std::nullopt;
    const auto entry = ApplicationEntry(desktopId).read();
    if (!entry)
        return std::nullopt;
    const auto bundle = bundleOfExecutable(entry->executable);
    if (!bundle)
        return std::nullopt;
    return DesktopPins::PinnedStack{desktopId, *bundle, entry->name};
}

/** Runs `change` for each dock; the first failure is thrown once every dock had its turn. */
void forEachDock(const QList<DesktopDocks::Dock> &docks, const std::function<void(const DockLaunchers &)> &change)
{
    std::optional<CloneError> failure;
    for (const DesktopDocks::Dock each : docks) {
        try {
            // Only a ToolError is held back; another exception leaves the loop at once, and the
            // remaining docks go without the change.
            change(*DockLaunchers::of(each));
        } catch (const ToolError &error) {
            if (!failure)
                failure = CloneError::tool(dock, error.tool() + QStringLiteral(": ") + error.detail());
        }
    }
    if (failure)
        throw *failure;
}

} // namespace

namespace DesktopPins {

QList<PinnedStack> pinned()
{
    QStringList ids;
    for (const DesktopDocks::Dock each : DesktopDocks::all()) {
        for (const QString &id : DockLaunchers::of(each)->pinned()) {
            // A stack pinned in several docks is listed once, at its first place: "a, b" and "b,
            // c" give "a, b, c".
            if (!ids.contains(id))
                ids.append(id);
        }
    }
    QList<PinnedStack> stacks;
    for (const QString &id : ids) {
        // Docks hold launchers of other programs too, so an id that isn't a stack is passed over
        // and is no error.
        if (auto stack = stackOf(id))
            stacks.append(*stack);
    }
    return stacks;
}

void pin(const QString &desktopId)
{
    const QList<DesktopDocks::Dock> running = DesktopDocks::running();
    // Without this test the loop would run over no docks, and the caller would take the stack as
    // pinned.
    if (running.isEmpty())
        throw CloneError::tool(dock, QStringLiteral("no dock is running to keep the stack in (Plank, GNOME Shell or KDE Plasma)"));
    forEachDock(running, [&](const DockLaunchers &launchers) { launchers.pin(desktopId); });
}

void unpin(const QString &desktopId)
{
    // Covers the same docks as pinned(), not just the running ones pin() writes to; otherwise a
    // stack listed there could stay pinned.
    forEachDock(DesktopDocks::all(), [&](const DockLaunchers &launchers) {
        // Asked inside the callback, so a ToolError from reading the pins is held back as well and
        // the other docks still get their turn.
        if (launchers.pinned().contains(desktopId))
            launchers.unpin(desktopId);
    });
}

} // namespace DesktopPins
