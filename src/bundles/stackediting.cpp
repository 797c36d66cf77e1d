// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/stackediting.h"

#include "bundles/iconrecords.h"
#include "bundles/renamejournal.h"
#include "bundles/stackcloner.h"
#include "model/cloneerror.h"
#include "model/stacklock.h"
#include "model/stackstore.h"
#include "model/stackstoresettings.h"
#include "platform/applicationbundle.h"
#include "platform/defaults.h"
#include "platform/fileicons.h"
#include "platform/filestamp.h"
#include "platform/log.h"
#include "platform/mainbundle.h"
#include "platform/paths.h"
#include "platform/serialqueue.h"

#include <QCoro/QCoroFuture>
#include <QFile>

#include <functional>


namespace StackEditing {
namespace {

// The icon file goes up to 1024 pixels, where each app's cell is some 400 pixels wide.
constexpr double appIconScale = 8;

Restart decide(bool renamed, bool pinned)
{
    if (renamed && pinned)
        return Restart::dockClick;
    return pinned ? Restart::plain : Restart::refreshDockName;
}

QString describe(const std::exception &failure)
{
    const auto *error = dynamic_cast<const Error *>(&failure);
    return error != nullptr ? error->description() : QString::fromLocal8Bit(failure.what());
}

std::unique_ptr<Defaults> defaultsOf(const QString &bundle)
{
    return StackStore::defaults(ApplicationBundle::identifier(bundle));
}

// The stack reads this at its next start, to move its login item to the new path.
void markRenamed(Defaults &defaults)
{
    defaults.setValue(StackStoreSettings::bundleRenamedKey, true);
    defaults.synchronize();
}

/** After a failed rewrite of a renamed bundle. Returns when the old name is back; otherwise
 *  the bundle keeps its new name and old contents, and the caller learns so with the lock. */
void putOldNameBack(const QString &original, const QString &renamed, const std::shared_ptr<StackLock> &lock,
                    const QString &reason)
{
    try {
        StackCloner::exclusiveRename(renamed, original);
    } catch (const std::exception &failure) {
        Log::note(QStringLiteral("could not put the old name back after a failed edit: ") + describe(failure));
        if (const auto defaults = defaultsOf(renamed))
            markRenamed(*defaults);
        throw CloneError::renamedOnly(renamed, reason, lock);
    }
}

/** Keeps the rename on record for as long as this process works on it: only a process that
 *  dies mid-edit leaves the record behind for the next one to settle. */
class JournalEntry {
public:
    JournalEntry(const QString &from, const QString &to, const StackIdentity &identity)
        : m_to(to)
    {
        RenameJournal::begin(from, to, identity);
    }
    ~JournalEntry() { RenameJournal::end(m_to); }
    JournalEntry(const JournalEntry &) = delete;
    JournalEntry &operator=(const JournalEntry &) = delete;

private:
    QString m_to;
};

/** Checks the request and reads the apps' icons where the caller is; answers the writing,
 *  which must run on the bundle work queue. */
std::function<Edited()> preparedEdit(const StackIdentity &identity, const QString &bundle, const QList<ShownApp> &shown,
                                     bool pinned)
{
    // Refused before it is resolved: resolving a link would edit whatever it leads to.
    if (Paths::isSymlink(bundle))
        throw CloneError::notOurBundle();
    const QString url = Paths::canonical(bundle);
    const StackIdentity validated{StackCloner::validatedName(identity.name, StackIdentity::isClone(url)), identity.colorHex};
    QList<QImage> icons;
    for (const ShownApp &app : shown)
        icons.append(FileIcons::icon(app.path, appIconScale));
    const bool isRunningApp = url == Paths::canonical(MainBundle::path());

    return [url, validated, icons, isRunningApp, shown, pinned] {
        RenameJournal::recover();
        const std::optional<QString> target = renameTarget(url, validated.name);
        std::shared_ptr<StackLock> lock;
        std::optional<JournalEntry> journal;
        if (target) {
            // A name that differs only in case or Unicode form shares the bundle's own lock.
            if (StackLock::name(*target) != StackLock::name(url)) {
                lock = StackLock::tryAcquire(*target);
                if (!lock)
                    throw CloneError::tool(QStringLiteral("Editing the stack"),
                                           QStringLiteral("another process is working on \u201C") + validated.name
                                               + QStringLiteral("\u201D"));
            }
            // Names are one stack regardless of case, as on the volumes stacks usually live on;
            // a case-sensitive one would otherwise take a second bundle of the same name.
            if (const std::optional<QString> existing = StackCloner::fileURL(validated.name); existing && !isSameFile(url, existing))
                throw CloneError::alreadyExists(validated.name);
            journal.emplace(url, *target, validated);
            StackCloner::exclusiveRename(url, *target);
        }
        const QString installed = target.value_or(url);
        try {
            StackCloner::rewrite(installed, installed, {.mustBeNew = false, .fromRunningApp = isRunningApp}, [&](const QString &staged) {
                StackCloner::apply(validated, staged, Paths::baseName(installed), std::nullopt, icons);
            });
        } catch (const std::exception &failure) {
            if (target)
                putOldNameBack(url, *target, lock, describe(failure));
            throw;
        }
        // Rewritten whole under the name it has: an interrupted rename that left the bundle
        // here is settled, and its record must not move the edited bundle back later. (The
        // caller's lock on the bundle kept the recovery above from settling it.)
        if (!target)
            RenameJournal::end(url);
        if (const auto defaults = defaultsOf(installed)) {
            // The stack must not redraw an icon that already shows these apps.
            IconRecords::recordWritten(installed, shown, *defaults);
            if (target)
                markRenamed(*defaults);
        }
        return Edited{installed, decide(target.has_value(), pinned), lock};
    };
}

} // namespace

Edited applyIdentity(const StackIdentity &identity, const QString &bundle, const QList<ShownApp> &shown, bool pinned)
{
    return StackCloner::workQueue().sync(preparedEdit(identity, bundle, shown, pinned));
}

QCoro::Task<Edited> applyIdentityInBackground(StackIdentity identity, QString bundle, QList<ShownApp> shown, bool pinned)
{
    co_return co_await StackCloner::workQueue().run(preparedEdit(identity, bundle, shown, pinned));
}

Restart restart(const QString &after, const QString &name, bool pinned)
{
    const QString url = Paths::canonical(after);
    bool renamed = false;
    try {
        renamed = renameTarget(url, StackCloner::validatedName(name, StackIdentity::isClone(url))).has_value();
    } catch (const CloneError &) {
    }
    return decide(renamed, pinned);
}

std::optional<QString> nameProblem(const QString &name, const std::optional<QString> &editing)
{
    const bool forFile = !editing || StackIdentity::isClone(*editing);
    QString validated;
    try {
        validated = StackCloner::validatedName(name, forFile);
    } catch (const CloneError &error) {
        return error.description();
    }
    if (!forFile)
        return std::nullopt;
    const std::optional<QString> existing = StackCloner::fileURL(validated);
    if (!existing || (editing && isSameFile(*editing, existing)))
        return std::nullopt;
    return CloneError::alreadyExists(validated).description();
}

std::optional<QString> renameTarget(const QString &bundle, const QString &name)
{
    if (!StackIdentity::isClone(bundle) || Paths::baseName(bundle) == name)
        return std::nullopt;
    return Paths::join(StackIdentity::stacksFolder(), name + QStringLiteral(".app"));
}

bool isSameFile(const QString &path, const std::optional<QString> &other)
{
    if (!other)
        return false;
    const std::optional<FileStamp> first = FileStamp::of(path);
    const std::optional<FileStamp> second = FileStamp::of(*other);
    return first && second && FileStamp::sameFile(*first, *second);
}

} // namespace StackEditing
