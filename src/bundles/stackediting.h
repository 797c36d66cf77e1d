// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/shownapp.h"
#include "model/stackidentity.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class StackLock;

/** Renaming and recolouring an existing stack. */
namespace StackEditing {

/** How an edited stack comes back. */
enum class Restart {
    /** Renamed and pinned: it quits, and the Dock opens it under its new name at the next click. */
    dockClick,
    plain,
    /** Relaunched with --refresh-dock-name, so the Dock shows the current name. */
    refreshDockName,
};

/** What an edit left behind. */
struct Edited {
    /** Where the bundle is now: the new location after a rename. */
    QString path;
    Restart restart = Restart::plain;
    /** The lock on the new location when it has a lock of its own; the caller keeps it until
     *  the stack has restarted. */
    std::shared_ptr<StackLock> lock;
};

/** Gives the bundle a new name and colour: renames a stack whose name changes, rewrites and
 *  re-signs the bundle with an icon of the shown apps, and records that icon in the stack's
 *  defaults. `pinned` says whether the Dock keeps the bundle, for the restart. The caller
 *  holds the bundle's lock. A path that is a symlink is refused with CloneError::notOurBundle.
 *  A failure after the rename puts the old name back; when even that fails it throws
 *  CloneError::renamedOnly with the lock of the new location. The caller's thread waits for
 *  the bundle work queue. */
Edited applyIdentity(const StackIdentity &identity, const QString &bundle, const QList<ShownApp> &shown, bool pinned);
/** applyIdentity, whose writing the caller awaits instead of waiting for it: the caller's
 *  event loop runs while the bundle is copied, rewritten and signed. The icons are read before
 *  the first suspension, on the caller's thread. */
QCoro::Task<Edited> applyIdentityInBackground(StackIdentity identity, QString bundle, QList<ShownApp> shown, bool pinned);
/** The restart applyIdentity would choose, for the editor to announce; an invalid name
 *  counts as no rename. */
Restart restart(const QString &after, const QString &name, bool pinned);
/** The message the name field shows, or nothing when the name may be used. `editing` is the
 *  bundle being edited, nothing when creating. */
std::optional<QString> nameProblem(const QString &name, const std::optional<QString> &editing);
/** Where renaming the bundle to `name` would put it; nothing when it keeps its file name or
 *  is no stack (the program's own bundle is never renamed). */
std::optional<QString> renameTarget(const QString &bundle, const QString &name);
/** Both paths name the same file-system object; false when `other` is nothing or either
 *  cannot be read. */
bool isSameFile(const QString &path, const std::optional<QString> &other);

} // namespace StackEditing
