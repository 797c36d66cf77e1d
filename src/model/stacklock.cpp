// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/stacklock.h"

#include "platform/folders.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/systemerror.h"

#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <chrono>

namespace {

// Keeps processes from working on one stack bundle at once, through a lock file named after a hash
// of the bundle's path. One attempt is made by tryAcquire(), which acquire() repeats until its
// deadline, and the object returned owns the lock. The restart token shares the file stem but is
// independent of the lock: its existence is the whole message.
QString fileFor(const QString &bundle, const char *extension)
{
    return Paths::join(StackLock::folder(), StackLock::name(bundle) + QLatin1String(extension));
}

void createFolder()
{
    QDir().mkpath(StackLock::folder());
}

} // namespace

StackLock::StackLock(FileLock lock, QString bundle)
    : m_lock(std::move(lock))
    , m_bundle(std::move(bundle))
{
}

StackLock::~StackLock()
{
    release();
}

QString StackLock::folder()
{
    return Paths::join(Folders::applicationSupport(), QStringLiteral("Umbel/Locks"));
}

QString StackLock::name(const QString &bundle)
{
    const QString standardized = Paths::standardized(bundle);
    const QString joined = Paths::join(Paths::canonical(Paths::parent(standardized)), Paths::lastComponent(standardized));
    // The whole path is resolved too, so a bundle that is itself a symlink is named by its target.
    const QString resolved = Paths::canonical(joined);
    // Case and Unicode form of the bundle's own name must not split one bundle into two locks.
    const QString folded = Paths::join(Paths::parent(resolved),
                                       Paths::lastComponent(resolved).normalized(QString::NormalizationForm_C).toLower());
    return QString::fromLatin1(QCryptographicHash::hash(folded.toUtf8(), QCryptographicHash::Sha256).toHex());
}

std::unique_ptr<StackLock> StackLock::tryAcquire(const QString &bundle)
{
    createFolder();
    FileLock lock = FileLock::tryAcquire(fileFor(bundle, ".lock"));
    // Contention is the one failure reported as nullptr, which acquire() takes as a reason to
    // wait; an exception ends its loop.
    if (lock.error() == EWOULDBLOCK)
        return nullptr;
    // A lock that cannot be taken at all is no sign of another process: say what is wrong.
    if (!lock.isHeld())
        throw SystemError(QStringLiteral("Using the lock folder ") + Log::path(folder()), lock.error());
    return std::unique_ptr<StackLock>(new StackLock(std::move(lock), bundle));
}

// The path is taken by value because the coroutine outlives the call that starts it, and a
// reference could dangle across the sleeps.
QCoro::Task<std::unique_ptr<StackLock>> StackLock::acquire(QString bundle, double timeout)
{
    using namespace std::chrono;
    const auto deadline = system_clock::now() + duration_cast<system_clock::duration>(duration<double>(timeout));
    for (;;) {
        if (auto lock = tryAcquire(bundle))
            co_return lock;
        // Checked after the attempt, so a timeout of 0 still tries once. With 0.25 the tries fall
        // at about 0, 100, 200 and 300 ms.
        if (system_clock::now() >= deadline)
            co_return std::unique_ptr<StackLock>();
        co_await QCoro::sleepFor(milliseconds(100));
    }
}

bool StackLock::createToken(const QString &bundle)
{
    createFolder();
    QFile token(fileFor(bundle, ".restart"));
    // A token that already exists is emptied and counts as success too.
    return token.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void StackLock::removeToken(const QString &bundle)
{
    QFile::remove(fileFor(bundle, ".restart"));
}

bool StackLock::hasToken(const QString &bundle)
{
    return QFile::exists(fileFor(bundle, ".restart"));
}

QString StackLock::tokenPath(const QString &bundle)
{
    return fileFor(bundle, ".restart");
}

void StackLock::release()
{
    m_lock.release();
}
