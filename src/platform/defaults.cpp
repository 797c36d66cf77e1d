// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/defaults.h"

#include "platform/atomicrename.h"
#include "platform/boundedfile.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/plistcodec.h"
#include "platform/systemerror.h"
#include "platform/systemlog.h"
#include "platform/uniquefd.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/** Enough of a file's identity to notice that another process replaced or rewrote it. */
struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static Stamp of(const struct stat &info)
    {
        return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    }
    bool operator==(const Stamp &other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

/** What a domain file holds; `error` is 0 or the errno of a failed read (a missing file is
 *  not a failure, a folder or another file that is not regular is). A file that holds no
 *  dictionary property list, or more than one may hold, reads as empty and `unreadable`. */
struct Contents {
    QVariantMap values;
    Stamp stamp;
    int error = 0;
    bool unreadable = false;
};

Contents readContents(const QString &file)
{
    Contents contents;
    const BoundedFile::Reading reading = BoundedFile::read(file, PlistCodec::maxSize);
    if (reading.status)
        contents.stamp = Stamp::of(*reading.status);
    if (reading.error == EFBIG) {
        contents.unreadable = true;
        return contents;
    }
    if (reading.error) {
        contents.error = reading.error == ENOENT ? 0 : reading.error;
        return contents;
    }
    const auto parsed = PlistCodec::parse(reading.data);
    if (parsed && parsed->typeId() == QMetaType::QVariantMap)
        contents.values = parsed->toMap();
    else
        contents.unreadable = true;
    return contents;
}

/** Where a write of `file` lands: the file itself or, when it is a symlink, the file the
 *  link leads to, so that a linked preferences file stays linked. Answers 0 or an errno. */
int writeTarget(const QString &file, QString &target)
{
    if (!Paths::isSymlink(file)) {
        target = file;
        return 0;
    }
    target = Paths::canonical(file);
    // A link that leads nowhere (dangling, or a loop) would be replaced by the rename.
    return Paths::isSymlink(target) ? ENOENT : 0;
}

/** Renames an unreadable file to "<file>.unreadable-<UTC time>" beside it, never over an
 *  earlier one, so that a write cannot destroy what it could not read. Answers 0 or an errno. */
int setAside(const QString &file, QString &kept)
{
    kept = file + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    return AtomicRename::renameNoReplace(file, kept);
}

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t count = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        done += count;
    }
    return true;
}

/** Writes the data to a temporary file beside `file` and renames it into place, so readers
 *  see the old or the new contents and never a mix. Answers 0 or an errno. */
int replaceAtomically(const QString &file, const QByteArray &data, Stamp &stamp)
{
    const QString folder = QFileInfo(file).path();
    QByteArray name = QFile::encodeName(folder + QStringLiteral("/.") + QFileInfo(file).fileName()
                                        + QStringLiteral(".XXXXXX"));
    const UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return errno;
    struct stat info {};
    if (!writeAll(fd.get(), data) || ::fsync(fd.get()) != 0 || ::fstat(fd.get(), &info) != 0
        || ::rename(name.constData(), QFile::encodeName(file).constData()) != 0) {
        const int error = errno;
        ::unlink(name.constData());
        return error;
    }
    stamp = Stamp::of(info);
    return 0;
}

/** An exclusive advisory lock on "<file>.lock", held while the object lives. */
class FileLock {
public:
    explicit FileLock(const QString &file)
        : m_fd(::open(QFile::encodeName(file + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                      0600))
    {
        if (m_fd.get() < 0) {
            m_error = errno;
            return;
        }
        while (::flock(m_fd.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_error = errno;
                return;
            }
        }
    }
    /** 0 once the lock is held, else the errno. */
    int error() const { return m_error; }

private:
    UniqueFd m_fd;
    int m_error = 0;
};

std::mutex &registeredGuard()
{
    static std::mutex mutex;
    return mutex;
}

QVariantMap &registered()
{
    static QVariantMap values;
    return values;
}

QVariant registeredValue(const QString &key)
{
    std::lock_guard lock(registeredGuard());
    return registered().value(key);
}

void logFailure(const QString &domain, const SystemError &error)
{
    SystemLog::note(QStringLiteral("defaults: cannot write domain %1: %2").arg(domain, error.description()));
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

/** A text counts as true when, after blanks, a sign and leading zeros, it starts with
 *  Y, T or a digit 1-9 ("YES", "true", "1"), as stored-by-hand preferences expect. */
bool textIsTrue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i == text.size())
        return false;
    const QChar c = text.at(i).toUpper();
    return c == u'Y' || c == u'T' || (c >= u'1' && c <= u'9');
}

} // namespace

struct Defaults::State {
    QString domain;
    bool valid = false;
    std::mutex mutex;
    // The values last read or written, valid for `file` while its stamp still matches.
    QString file;
    Stamp stamp;
    QVariantMap values;
    bool loaded = false;

    /** The stored values, reloaded when the file changed since the last look. Holds `mutex`. */
    const QVariantMap &current(int *error = nullptr)
    {
        if (!valid)
            return values;
        const QString path = Defaults::fileFor(domain);
        struct stat info {};
        const Stamp now = ::stat(QFile::encodeName(path).constData(), &info) == 0 ? Stamp::of(info) : Stamp();
        if (!loaded || path != file || !(now == stamp)) {
            Contents contents = readContents(path);
            file = path;
            stamp = contents.stamp;
            values = std::move(contents.values);
            loaded = contents.error == 0;
            if (error)
                *error = contents.error;
        }
        return values;
    }

    /** What a write does with a file that holds no property list: set it aside and start
     *  afresh, or leave it and write nothing. */
    enum class Unreadable { replace, refuse };

    /** Read-modify-write under the domain's file lock. */
    template <typename Change>
    bool update(Change change, Unreadable unreadable = Unreadable::replace)
    {
        if (!valid) {
            SystemLog::note(QStringLiteral("defaults: invalid domain name \"%1\"; write skipped").arg(domain));
            return false;
        }
        const QString path = Defaults::fileFor(domain);
        if (!QDir().mkpath(QFileInfo(path).path())) {
            logFailure(domain, SystemError(QStringLiteral("create the preferences folder"), errno));
            return false;
        }
        const FileLock lock(path);
        if (lock.error()) {
            logFailure(domain, SystemError(QStringLiteral("lock the file"), lock.error()));
            return false;
        }
        Contents contents = readContents(path);
        if (contents.error) {
            // Writing now would drop whatever the unreadable file holds.
            logFailure(domain, SystemError(QStringLiteral("read the file"), contents.error));
            return false;
        }
        if (contents.unreadable && unreadable == Unreadable::refuse) {
            SystemLog::note(QStringLiteral("defaults: domain %1 holds no readable property list; update skipped").arg(domain));
            return false;
        }
        if (!change(contents.values)) {
            remember(path, contents.stamp, std::move(contents.values));
            return true;
        }
        const auto xml = PlistCodec::toXml(contents.values);
        if (!xml) {
            SystemLog::note(QStringLiteral("defaults: domain %1 holds a value property lists cannot store; write skipped").arg(domain));
            return false;
        }
        QString target;
        if (const int error = writeTarget(path, target)) {
            logFailure(domain, SystemError(QStringLiteral("follow the link ") + path, error));
            return false;
        }
        if (contents.unreadable) {
            QString kept;
            if (const int error = setAside(target, kept)) {
                logFailure(domain, SystemError(QStringLiteral("set the unreadable file aside"), error));
                return false;
            }
            SystemLog::note(QStringLiteral("defaults: domain %1 held no readable property list; kept it as %2 and started afresh")
                                .arg(domain, kept));
        }
        Stamp written;
        if (const int error = replaceAtomically(target, *xml, written)) {
            logFailure(domain, SystemError(QStringLiteral("replace the file"), error));
            return false;
        }
        remember(path, written, std::move(contents.values));
        return true;
    }

    void remember(const QString &path, const Stamp &seen, QVariantMap stored)
    {
        file = path;
        stamp = seen;
        values = std::move(stored);
        loaded = true;
    }
};

Defaults::Defaults(const QString &domain)
    : d(std::make_unique<State>())
{
    d->domain = domain;
    d->valid = isValidDomain(domain);
}

Defaults::~Defaults() = default;

bool Defaults::isValidDomain(const QString &domain)
{
    if (domain.isEmpty() || domain.startsWith(u'.'))
        return false;
    for (const QChar c : domain) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'.' || c == u'-' || c == u'_';
        if (!allowed)
            return false;
    }
    return true;
}

bool Defaults::domainExists(const QString &domain)
{
    return isValidDomain(domain) && QFileInfo(fileFor(domain)).isFile();
}

QString Defaults::fileFor(const QString &domain)
{
    if (!isValidDomain(domain))
        return {};
    return Folders::configHome() + QStringLiteral("/umbel/preferences/") + domain + QStringLiteral(".plist");
}

void Defaults::registerDefaults(const QVariantMap &values)
{
    std::lock_guard lock(registeredGuard());
    for (auto it = values.begin(); it != values.end(); ++it)
        registered().insert(it.key(), it.value());
}

void Defaults::resetRegisteredForTesting()
{
    std::lock_guard lock(registeredGuard());
    registered().clear();
}

QString Defaults::domain() const
{
    return d->domain;
}

bool Defaults::isValid() const
{
    return d->valid;
}

QVariant Defaults::value(const QString &key) const
{
    {
        std::lock_guard lock(d->mutex);
        const QVariantMap &stored = d->current();
        const auto found = stored.find(key);
        if (found != stored.end())
            return *found;
    }
    return registeredValue(key);
}

bool Defaults::contains(const QString &key) const
{
    return value(key).isValid();
}

QString Defaults::string(const QString &key) const
{
    const QVariant found = value(key);
    return found.typeId() == QMetaType::QString || isNumber(found) ? found.toString() : QString();
}

bool Defaults::boolean(const QString &key) const
{
    const QVariant found = value(key);
    if (found.typeId() == QMetaType::Bool || isNumber(found))
        return found.toDouble() != 0;
    return found.typeId() == QMetaType::QString && textIsTrue(found.toString());
}

qint64 Defaults::integer(const QString &key) const
{
    const QVariant found = value(key);
    if (found.typeId() == QMetaType::Double || found.typeId() == QMetaType::Float)
        return qint64(found.toDouble());
    if (found.typeId() == QMetaType::Bool || isNumber(found))
        return found.toLongLong();
    return found.typeId() == QMetaType::QString ? found.toString().trimmed().toLongLong() : 0;
}

QVariantMap Defaults::dictionary() const
{
    std::lock_guard lock(d->mutex);
    return d->current();
}

bool Defaults::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid())
        return remove(key);
    if (!PlistCodec::toXml(value)) {
        SystemLog::note(QStringLiteral("defaults: the value for %1 in domain %2 has a type property lists cannot store; write skipped")
                            .arg(key, d->domain));
        return false;
    }
    std::lock_guard lock(d->mutex);
    return d->update([&](QVariantMap &values) {
        // A value set again, as at every start, leaves the file as it is. Equal is not enough:
        // QVariant finds the text "48" equal to the number 48.
        if (const auto stored = values.constFind(key);
            stored != values.constEnd() && stored->metaType() == value.metaType() && *stored == value)
            return false;
        values.insert(key, value);
        return true;
    });
}

bool Defaults::update(const QString &key, const std::function<std::optional<QVariant>(const QVariant &stored)> &change)
{
    std::lock_guard lock(d->mutex);
    return d->update(
        [&](QVariantMap &values) {
            const std::optional<QVariant> changed = change(values.value(key));
            if (!changed)
                return false;
            if (!changed->isValid())
                return values.remove(key) > 0;
            values.insert(key, *changed);
            return true;
        },
        State::Unreadable::refuse);
}

bool Defaults::remove(const QString &key)
{
    std::lock_guard lock(d->mutex);
    return d->update([&](QVariantMap &values) { return values.remove(key) > 0; });
}

bool Defaults::synchronize()
{
    std::lock_guard lock(d->mutex);
    d->loaded = false;
    int error = 0;
    d->current(&error);
    return d->valid && error == 0;
}
