// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/stackidentity.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class SerialQueue;

/** Makes and rewrites stack bundles. Every write goes through rewrite(): copy aside, edit,
 *  sign ad hoc, install in one atomic step. */
namespace StackCloner {

/** The queue every bundle write of this process runs on, one at a time. */
SerialQueue &workQueue();

/** A new stack made from the running program's bundle; returns its path. The name is checked
 *  and the new bundle's lock taken on the caller's thread, which then waits for the bundle
 *  work queue to copy, edit and sign it. */
QString create(const StackIdentity &identity);
/** create(), whose writing the caller awaits instead of waiting for it: the caller's event
 *  loop runs while the bundle is copied, edited and signed. Failures arrive as from create(). */
QCoro::Task<QString> createInBackground(StackIdentity identity);
/** The name rules; the cleaned name, or CloneError::invalidName / reservedName. */
QString validatedName(const QString &name, bool forFile);
/** <stacks folder>/<name>.app when something exists there. */
std::optional<QString> fileURL(const QString &name);
/** How rewrite() treats its target and source. */
struct RewriteOptions {
    /** Install with an exclusive rename that fails when the target exists (a new stack),
     *  instead of replacing the target's Contents. */
    bool mustBeNew = false;
    /** Whether the source is the running program's own bundle, which skips the download
     *  check; nothing decides by comparing the source with the running bundle's path. */
    std::optional<bool> fromRunningApp;
};
/** The write transaction; must run on workQueue(). `edit` works on the staged copy. A source,
 *  or a copy of it, whose signature fails is refused before the edit: CloneError::notOurBundle
 *  when the source is the target, CloneError::changedSinceSigned when it is another bundle. */
void rewrite(const QString &target, const QString &source, const RewriteOptions &options,
             const std::function<void(const QString &staged)> &edit);
/** Writes the identity keys, the localised names and the icon into a staged bundle. */
void apply(const StackIdentity &identity, const QString &staged, const QString &displayName,
           const std::optional<QString> &bundleID, const QList<QImage> &icons);
void writeIcon(const QString &bundle, const StackIdentity &identity, const QList<QImage> &icons);
/** Rewrites only the running program's own icon file; must run on workQueue(). */
void refreshIcon(const StackIdentity &identity, const QList<QImage> &icons);
/** Renames without ever replacing; CloneError::alreadyExists when `to` exists. */
void exclusiveRename(const QString &from, const QString &to);
/** The bundle identifiers of the bundles directly in the folder. */
QSet<QString> siblingBundleIDs(const QString &folder);
/** The bundle has a valid signature without a maker signature (ad hoc); false on any doubt. */
bool isAdHocSigned(const QString &bundle);

} // namespace StackCloner
