// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/applicationfolders.h"

#include "platform/desktopapps.h"
#include "platform/log.h"
#include "platform/paths.h"

#include <QFileInfo>

// Answers find() from a cache that lasts until a watched folder changes. watch() picks the
// folders, find() fills the cache and adds watches for subfolders, and forget() empties it all,
// raises the generation and calls watch() again. m_watching and m_forgetful together decide
// whether generation() can vouch for earlier answers.
ApplicationFolders::ApplicationFolders(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ApplicationFolders::forget);
    watch();
}

QString ApplicationFolders::find(const QString &id)
{
    if (const auto known = m_found.constFind(id); known != m_found.constEnd())
        return *known;
    if (!m_watching) {
        // This answer is not stored, so generation() must stay empty until the next change.
        m_forgetful = true;
        return DesktopApps::find(id);
    }
    const QString found = DesktopApps::find(id, m_folders);
    m_found.insert(id, found);
    // An entry in a subfolder changes there, unseen by the watch on its applications folder.
    if (const QString folder = found.isEmpty() ? QString() : Paths::parent(found);
        !folder.isEmpty() && !m_watched.contains(folder)) {
        if (m_watcher.addPath(folder))
            m_watched.insert(folder);
        else {
            // An entry whose folder cannot be watched could change unnoticed, so its answer is not
            // kept.
            m_found.remove(id);
            m_forgetful = true;
        }
    }
    return found;
}

std::optional<quint64> ApplicationFolders::generation() const
{
    if (!m_watching || m_forgetful)
        return std::nullopt;
    return m_generation;
}

void ApplicationFolders::watch()
{
    m_folders = DesktopApps::folders();
    QStringList wanted;
    for (const QString &folder : std::as_const(m_folders)) {
        // A folder that does not exist yet is seen appearing in the nearest one that does.
        QString existing = folder;
        // With only /a present, /a/b/applications leads to a watch on /a; "/" ends the climb.
        while (existing != u'/' && !QFileInfo(existing).isDir())
            existing = Paths::parent(existing);
        if (!wanted.contains(existing))
            wanted.append(existing);
    }
    const QStringList watched = m_watcher.directories();
    for (const QString &path : wanted) {
        if (!watched.contains(path) && !m_watcher.addPath(path)) {
            Log::note(QStringLiteral("cannot watch ") + Log::path(path) + QStringLiteral(" for installed apps"));
            // One folder without a watch is enough to stop remembering, as a change there would
            // leave old answers in the cache.
            m_watching = false;
            return;
        }
    }
    const QStringList now = m_watcher.directories();
    m_watched = QSet<QString>(now.cbegin(), now.cend());
    m_watching = true;
}

void ApplicationFolders::forget()
{
    m_found.clear();
    m_forgetful = false;
    ++m_generation;
    // The folders themselves may have come or gone.
    const QStringList watched = m_watcher.directories();
    // This also drops the subfolder watches find() added; later finds add them again.
    // QFileSystemWatcher warns about an empty list, hence the test.
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    watch();
    // Sent last, so a receiver that calls find() at once already gets fresh answers.
    Q_EMIT changed();
}
