// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopentryprocesses.h"

#include "platform/boundedfile.h"
#include "platform/paths.h"
#include "platform/processtable.h"

#include <QByteArrayList>
#include <QSet>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel caps a process's environment near a quarter of its stack limit; anything past
// this is no environment a launcher wrote.
constexpr qint64 environmentLimit = 4 << 20;
constexpr qint64 smallFileLimit = 64 << 10;

/** systemd's escapes (\x2d for a '-' inside a name) undone. */
QString unescapedUnitPart(QStringView part)
{
    QString result;
    result.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        bool hex = false;
        const int code = i + 3 < part.size() && part[i] == u'\\' && part[i + 1] == u'x' ? part.mid(i + 2, 2).toInt(&hex, 16) : 0;
        if (hex) {
            result += QChar(code);
            i += 3;
        } else {
            result += part[i];
        }
    }
    return result;
}

/** The entry a unit such as "app-gnome-org.gnome.Nautilus-1234.scope", "app-org.kde.dolphin@x.service"
 *  or "app-flatpak-org.gnome.Maps-5.scope" is named after: the longest run of its dash-separated
 *  parts, after the launcher's part or not, that is an entry's id; -1 when none is. An escaped
 *  dash stays inside its part, so such ids are never split. */
int entryOfUnit(const QString &unit, const QHash<QString, int> &byId)
{
    QStringView name(unit);
    if (name.endsWith(u".scope"))
        name.chop(6);
    else if (name.endsWith(u".service"))
        name.chop(8);
    else
        return -1;
    if (!name.startsWith(u"app-"))
        return -1;
    name = name.mid(4);
    if (const qsizetype at = name.indexOf(u'@'); at >= 0)
        name = name.left(at);
    const QList<QStringView> parts = name.split(u'-');
    int best = -1;
    qsizetype bestLength = 0;
    for (qsizetype first = 0; first < qMin<qsizetype>(2, parts.size()); ++first) {
        for (qsizetype last = first; last < parts.size(); ++last) {
            const QStringView run = name.mid(parts[first].data() - name.data(),
                                             parts[last].data() + parts[last].size() - parts[first].data());
            if (run.size() <= bestLength)
                continue;
            const auto found = byId.constFind(unescapedUnitPart(run));
            if (found != byId.constEnd()) {
                best = *found;
                bestLength = run.size();
            }
        }
    }
    return best;
}

/** The deepest "app-…" scope or service in the lines of a /proc/<pid>/cgroup file. */
QString unitOfGroups(const QByteArray &groups)
{
    for (const QByteArray &line : groups.split('\n')) {
        const qsizetype pathAt = line.indexOf(":/", line.indexOf(':'));
        if (pathAt < 0)
            continue;
        QByteArrayList components = line.mid(pathAt + 2).split('/');
        for (auto component = components.crbegin(); component != components.crend(); ++component) {
            if (component->startsWith("app-") && (component->endsWith(".scope") || component->endsWith(".service")))
                return QString::fromUtf8(*component);
        }
    }
    return {};
}

struct Status {
    qint64 parentPid = 0;
    qint64 realUser = -1;
    bool exited = true;
};

/** The fields of /proc/<pid>/status a scan needs; a process that is gone has exited. */
Status statusOf(const QString &procRoot, qint64 pid)
{
    Status status;
    const BoundedFile::Reading reading = BoundedFile::read(procRoot + QStringLiteral("/%1/status").arg(pid), smallFileLimit);
    if (reading.error != 0)
        return status;
    bool stateSeen = false;
    for (const QByteArray &line : reading.data.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (key == "State") {
            stateSeen = !value.isEmpty();
            status.exited = !stateSeen || value.front() == 'Z' || value.front() == 'X' || value.front() == 'x';
        } else if (key == "PPid") {
            status.parentPid = value.toLongLong();
        } else if (key == "Uid") {
            bool number = false;
            const qint64 uid = value.left(value.indexOf('\t')).toLongLong(&number);
            status.realUser = number ? uid : -1;
        }
    }
    status.exited = status.exited || !stateSeen;
    return status;
}

} // namespace

DesktopEntryProcesses::DesktopEntryProcesses(QString procRoot, uid_t user)
    : m_procRoot(std::move(procRoot))
    , m_user(user)
{
}

QList<QList<DesktopEntryProcess>> DesktopEntryProcesses::scan(const QList<DesktopEntryIdentity> &entries)
{
    QHash<QString, int> byId;
    QHash<QString, int> byPath;
    QHash<QString, int> byExecutable;
    for (int i = 0; i < entries.size(); ++i) {
        if (!entries[i].desktopId.isEmpty())
            byId.insert(entries[i].desktopId, i);
        if (!entries[i].path.isEmpty())
            byPath.insert(entries[i].path, i);
        if (!entries[i].executable.isEmpty())
            byExecutable.insert(entries[i].executable, i);
    }
    // Of two entries with the same sign, the first in the list wins.
    const auto first = [](const QHash<QString, int> &index, const QString &key) { return index.value(key, -1); };

    QList<QList<DesktopEntryProcess>> result(entries.size());
    QHash<qint64, Facts> previous = std::exchange(m_facts, {});
    ProcessTable::visitExecutables(m_procRoot, [&](int procFd, qint64 pid, const QString &executable) {
        char name[24];
        std::snprintf(name, sizeof name, "%lld", static_cast<long long>(pid));
        struct stat folder {};
        if (::fstatat(procFd, name, &folder, 0) != 0)
            return;
        const Facts &facts = factsOf(pid, folder.st_ino, executable, previous);
        auto sign = DesktopEntryProcess::Sign::scope;
        int entry = facts.unit.isEmpty() ? -1 : entryOfUnit(facts.unit, byId);
        if (entry < 0 && !facts.launchedFile.isEmpty()) {
            sign = DesktopEntryProcess::Sign::launchedFile;
            entry = first(byPath, facts.launchedFile);
        }
        if (entry < 0) {
            sign = DesktopEntryProcess::Sign::executable;
            entry = first(byExecutable, executable);
        }
        if (entry < 0)
            return;
        // Read for the few matches only: the scan never answers for another user's process,
        // also when it may read that process's files.
        const Status status = statusOf(m_procRoot, pid);
        if (status.exited || status.realUser != static_cast<qint64>(m_user))
            return;
        result[entry].append({pid, status.parentPid, sign});
    });
    for (QList<DesktopEntryProcess> &processes : result)
        std::sort(processes.begin(), processes.end(), [](const auto &a, const auto &b) { return a.pid < b.pid; });
    return result;
}

QList<DesktopEntryProcess> DesktopEntryProcesses::topLevel(const QList<DesktopEntryProcess> &processes)
{
    QSet<qint64> pids;
    for (const DesktopEntryProcess &process : processes)
        pids.insert(process.pid);
    QList<DesktopEntryProcess> result;
    for (const DesktopEntryProcess &process : processes) {
        if (!pids.contains(process.parentPid))
            result.append(process);
    }
    return result;
}

DesktopEntryProcesses::Facts &DesktopEntryProcesses::factsOf(qint64 pid, ino_t inode, const QString &executable,
                                                             QHash<qint64, Facts> &previous)
{
    // A new process under a pid gets a new /proc folder, and exec a new program.
    const auto known = previous.find(pid);
    if (known != previous.end() && known->inode == inode && known->executable == executable) {
        Facts &facts = m_facts.insert(pid, std::move(*known)).value();
        if (!facts.unitSettled) {
            facts.unit = readUnit(pid);
            facts.unitSettled = true;
        }
        return facts;
    }
    return m_facts.insert(pid, {inode, executable, readUnit(pid), readLaunchedFile(pid), false}).value();
}

QString DesktopEntryProcesses::readUnit(qint64 pid) const
{
    const BoundedFile::Reading groups = BoundedFile::read(m_procRoot + QStringLiteral("/%1/cgroup").arg(pid), smallFileLimit);
    return groups.error == 0 ? unitOfGroups(groups.data) : QString();
}

QString DesktopEntryProcesses::readLaunchedFile(qint64 pid) const
{
    const BoundedFile::Reading environment = BoundedFile::read(m_procRoot + QStringLiteral("/%1/environ").arg(pid), environmentLimit);
    if (environment.error != 0)
        return {};
    QByteArray file;
    QByteArray launcherPid;
    bool hasLauncherPid = false;
    for (const QByteArray &variable : environment.data.split('\0')) {
        if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE=")) {
            file = variable.mid(26);
        } else if (variable.startsWith("GIO_LAUNCHED_DESKTOP_FILE_PID=")) {
            launcherPid = variable.mid(30);
            hasLauncherPid = true;
        }
    }
    // Children inherit the variables: a shell in a terminal that GIO started is no terminal.
    if (file.isEmpty() || (hasLauncherPid && launcherPid.toLongLong() != pid))
        return {};
    return Paths::canonical(QString::fromUtf8(file));
}
