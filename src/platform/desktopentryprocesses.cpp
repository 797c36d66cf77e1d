// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopentryprocesses.h"

#include "platform/boundedfile.h"
#include "platform/desktopapps.h"
#include "platform/paths.h"
#include "platform/processstatus.h"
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
    // Of two entries with the same sign, the first in the list wins: filled from the back, so
    // that an earlier entry replaces a later one.
    for (int i = int(entries.size()) - 1; i >= 0; --i) {
        if (!entries[i].desktopId.isEmpty())
            byId.insert(entries[i].desktopId, i);
        if (!entries[i].path.isEmpty())
            byPath.insert(entries[i].path, i);
        if (!entries[i].executable.isEmpty())
            byExecutable.insert(entries[i].executable, i);
    }
    const auto first = [](const QHash<QString, int> &index, const QString &key) { return index.value(key, -1); };

    QList<QList<DesktopEntryProcess>> result(entries.size());
    const quint64 scan = ++m_scans;
    ProcessTable::visitExecutables(m_procRoot, [&](int procFd, qint64 pid, ino_t folder, const QString &executable) {
        Facts &facts = factsOf(procFd, pid, folder, executable);
        facts.seen = scan;
        if (!facts.ownedByUser)
            return;
        auto sign = DesktopEntryProcess::Sign::scope;
        int entry = facts.unit.isEmpty() ? -1 : entryOfUnit(facts.unit, byId);
        if (entry < 0 && !facts.launchedFile.isEmpty()) {
            sign = DesktopEntryProcess::Sign::launchedFile;
            entry = first(byPath, facts.launchedFile);
            // The same id installed elsewhere is still the same application.
            if (entry < 0)
                entry = first(byId, facts.launchedId);
            // Started from another entry: that one's, whatever program it runs.
            if (entry < 0)
                return;
        }
        if (entry < 0) {
            sign = DesktopEntryProcess::Sign::executable;
            entry = first(byExecutable, executable);
        }
        if (entry < 0)
            return;
        // Read for the few matches only: the scan never answers for another user's process,
        // also when it may read that process's files.
        if (!facts.status)
            facts.status = ProcessStatus::read(m_procRoot, pid);
        if (facts.status->runsFor(m_user))
            result[entry].append({pid, facts.status->parentPid, sign});
    });
    m_facts.removeIf([scan](const auto &known) { return known.value().seen != scan; });
    for (QList<DesktopEntryProcess> &processes : result)
        std::sort(processes.begin(), processes.end(), [](const auto &a, const auto &b) { return a.pid < b.pid; });
    return result;
}

QList<DesktopEntryProcess> DesktopEntryProcesses::confirmed(const QList<DesktopEntryProcess> &processes) const
{
    QList<DesktopEntryProcess> result;
    for (DesktopEntryProcess process : processes) {
        const ProcessStatus now = ProcessStatus::read(m_procRoot, process.pid);
        if (!now.runsFor(m_user))
            continue;
        process.parentPid = now.parentPid;
        result.append(process);
    }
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

DesktopEntryProcesses::Facts &DesktopEntryProcesses::factsOf(int procFd, qint64 pid, ino_t inode, const QString &executable)
{
    // A new process under a pid gets a new /proc folder, and exec a new program.
    const auto known = m_facts.find(pid);
    if (known != m_facts.end() && known->inode == inode && known->executable == executable) {
        if (known->ownedByUser && !known->unitSettled) {
            known->unit = readUnit(pid);
            known->unitSettled = true;
        }
        return *known;
    }
    Facts facts;
    facts.inode = inode;
    facts.executable = executable;
    char name[24];
    std::snprintf(name, sizeof name, "%lld", static_cast<long long>(pid));
    struct stat folder {};
    facts.ownedByUser = ::fstatat(procFd, name, &folder, 0) == 0 && folder.st_uid == m_user;
    if (facts.ownedByUser) {
        facts.unit = readUnit(pid);
        facts.launchedFile = readLaunchedFile(pid);
        if (QString id = DesktopApps::idOf(facts.launchedFile); id.endsWith(QLatin1String(".desktop")))
            facts.launchedId = id.chopped(8);
    }
    return *m_facts.insert(pid, std::move(facts));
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
