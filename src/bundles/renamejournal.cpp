// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/renamejournal.h"

#include "bundles/bundleinfo.h"
#include "bundles/stackcloner.h"
#include "model/stacklock.h"
#include "platform/filecontents.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <memory>

namespace RenameJournal {
namespace {

// Records are a few hundred bytes; anything larger is not one of ours.
constexpr qint64 recordLimit = 64 * 1024;

// What one record file says; `identity` is what the bundle at `to` carries once its rewrite has
// finished.
struct Record {
    QString from;
    QString to;
    StackIdentity identity;
};

// The file is named after the target's lock name, so end() finds it from `to` alone, and a second
// begin() for the same target replaces the earlier record.
QString recordFile(const QString &to)
{
    return Paths::join(folder(), StackLock::name(to) + QStringLiteral(".json"));
}

std::optional<Record> read(const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly) || input.size() > recordLimit)
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(input.read(recordLimit)).object();
    Record record{object.value(QStringLiteral("from")).toString(), object.value(QStringLiteral("to")).toString(),
                  {object.value(QStringLiteral("name")).toString(), object.value(QStringLiteral("color")).toString()}};
    // Broken JSON and missing keys are caught here too: they give empty strings, and an empty path
    // is not absolute.
    if (!QDir::isAbsolutePath(record.from) || !QDir::isAbsolutePath(record.to))
        return std::nullopt;
    return record;
}

// A bundle whose info can't be read counts as not rewritten, so settle() treats it like an
// unfinished rename.
bool carries(const QString &bundle, const StackIdentity &identity)
{
    const std::optional<QVariantMap> info = BundleInfo::read(bundle);
    return info && StackIdentity::fromInfo(*info) == identity;
}

// Answers whether the record is settled and may go.
bool settle(const Record &record)
{
    // Both locks stay held until settle() returns, so the checks and the move back see the same
    // state.
    const std::unique_ptr<StackLock> fromLock = StackLock::tryAcquire(record.from);
    // The two paths may share one lock name. The lock is then taken once, through fromLock, and
    // the test below accepts the empty toLock.
    const std::unique_ptr<StackLock> toLock =
        StackLock::name(record.to) == StackLock::name(record.from) ? nullptr : StackLock::tryAcquire(record.to);
    if (!fromLock || (!toLock && StackLock::name(record.to) != StackLock::name(record.from)))
        return false; // its writer may still be at work
    if (!Paths::exists(record.to) || carries(record.to, record.identity))
        return true; // never moved, already moved back, or finished
    // With something standing under the old name again, there is no free place to move back to.
    if (Paths::exists(record.from)) {
        Log::note(QStringLiteral("rename of ") + Log::path(record.from) + QStringLiteral(" left both names; keeping both"));
        return true;
    }
    // If this throws, recover() logs it and keeps the record, so the move is tried again on the
    // next pass.
    StackCloner::exclusiveRename(record.to, record.from);
    Log::note(QStringLiteral("moved ") + Log::path(record.to) + QStringLiteral(" back to ") + Log::path(record.from)
              + QStringLiteral(" after an interrupted rename"));
    return true;
}

} // namespace

QString folder()
{
    return Paths::join(Folders::applicationSupport(), QStringLiteral("Umbel/Renames"));
}

void begin(const QString &from, const QString &to, const StackIdentity &identity)
{
    // mkpath() tells only that it failed; the reason comes from errno, with EIO in its place when
    // errno is 0.
    if (!QDir().mkpath(folder()))
        throw SystemError(QStringLiteral("Creating ") + folder(), errno ? errno : EIO);
    // These keys must match the ones read() looks up.
    const QJsonObject object{{QStringLiteral("from"), from},
                             {QStringLiteral("to"), to},
                             {QStringLiteral("name"), identity.name},
                             {QStringLiteral("color"), identity.colorHex}};
    FileContents::replaceDurably(recordFile(to), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void end(const QString &to)
{
    // The result is ignored: the record may already be gone.
    QFile::remove(recordFile(to));
}

void recover()
{
    // A folder that was never made gives an empty list, so there is nothing to settle.
    const QStringList files = QDir(folder()).entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden);
    for (const QString &name : files) {
        const QString file = Paths::join(folder(), name);
        const std::optional<Record> record = read(file);
        if (!record) {
            // No later pass could settle it, and it would be logged again each time.
            Log::note(QStringLiteral("rename record ") + name + QStringLiteral(" is unreadable; removed"));
            QFile::remove(file);
            continue;
        }
        try {
            // False means that a lock is taken; the record then stays without a log entry.
            if (settle(*record))
                QFile::remove(file);
        } catch (const Error &error) {
            Log::note(QStringLiteral("interrupted rename of ") + Log::path(record->from)
                      + QStringLiteral(" not settled: ") + error.description());
        }
    }
}

} // namespace RenameJournal
