// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandlinetools.h"

#include "bundles/bundleinfo.h"
#include "bundles/stackcatalog.h"
#include "bundles/stackcloner.h"
#include "bundles/stackediting.h"
#include "model/dockpins.h"
#include "model/runningapps.h"
#include "model/stackidentity.h"
#include "model/stacklock.h"
#include "model/stackstore.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace CommandLineTools {

// Changes the name, the colour or both of an existing stack bundle. The checks run from usage over
// lock, identifier and signature to running processes, and applyIdentity comes last, so a refusal
// leaves the bundle's files as they were. Exit code 1 means wrong usage or not a stack, 2 a stack
// that can't be edited now or at all. The lock goes into the caller's `heldLock`, because it has
// to outlast this call.
ToolOutcome editStack(const CommandLine &commandLine, std::unique_ptr<StackLock> &heldLock)
{
    return ToolOutcome::guarded([&]() -> ToolOutcome {
        const std::optional<QString> path = commandLine.opt(QStringLiteral("--edit-stack"));
        const std::optional<QString> newName = commandLine.opt(QStringLiteral("--name"));
        const std::optional<QString> newColor = commandLine.opt(QStringLiteral("--color"));
        // One of the two options is enough; with neither there is nothing to change, so the usage
        // text is the answer.
        if (!path || (!newName && !newColor))
            return {1, {}, commandLine.usage()};

        // A relative path counts from the working directory: "Mail.app" given in /home/u becomes
        // /home/u/Mail.app.
        const QString bundle = Paths::standardized(QDir::isAbsolutePath(*path) ? *path : QDir::current().absoluteFilePath(*path));
        // Taken before the first read of the bundle, so what the checks below see is still true
        // for other lock holders when the bundle is rewritten.
        heldLock = StackLock::tryAcquire(bundle);
        if (!heldLock)
            return ToolOutcome::failure(2, QStringLiteral("The stack is busy (another process holds it)."));
        // A relaunch of this stack that still waits for its token must not start mid-edit.
        StackLock::removeToken(bundle);

        const std::optional<QVariantMap> info = BundleInfo::read(bundle);
        const QVariant identifier = info ? info->value(QStringLiteral("CFBundleIdentifier")) : QVariant();
        // The type is checked first because QVariant::toString() would also turn a number into
        // text.
        if (!info || info->isEmpty() || identifier.typeId() != QMetaType::QString
            || !StackIdentity::hasStackIdentifier(identifier.toString()))
            return ToolOutcome::failure(1, QStringLiteral("Not an Umbel bundle: ") + bundle);
        if (!StackCloner::isAdHocSigned(bundle))
            return ToolOutcome::failure(2, QStringLiteral("This Umbel can't be edited (not ad-hoc signed)."));

        // Rewriting a running stack would pull its bundle from under it. The tool itself may
        // have been started from that very bundle; it is not the running stack.
        const QString canonical = Paths::canonical(bundle);
        const QList<RunningApplication> live = RunningApps::live();
        const bool running = std::any_of(live.begin(), live.end(), [&](const RunningApplication &app) {
            // Both sides are canonical, so a stack started through a symlink still matches;
            // processes without a bundle path can't be compared and are passed over.
            return app.pid != QCoreApplication::applicationPid() && !app.bundlePath.isEmpty()
                && Paths::canonical(app.bundlePath) == canonical;
        });
        if (running)
            return ToolOutcome::failure(2, QStringLiteral("The stack is running; quit it first."));

        const StackIdentity current = StackIdentity::fromInfo(*info);
        // An option that was not given keeps its current value: "--color" alone leaves the name as
        // it is.
        const StackIdentity identity{newName.value_or(current.name), newColor.value_or(current.colorHex)};
        const QList<ShownApp> shown = StackCatalog::shownApps(StackStore::storedPaths(identifier.toString()));
        return ToolOutcome::success(StackEditing::applyIdentity(identity, canonical, shown, DockPins::isPinned(canonical)).path);
    });
}

} // namespace CommandLineTools
