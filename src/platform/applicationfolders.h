// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

/** The applications folders (DesktopApps) watched for entries that come, go or move, so that
 *  desktop ids are looked up once and again only after a change. GUI thread. */
class ApplicationFolders final : public QObject {
    Q_OBJECT

public:
    explicit ApplicationFolders(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ApplicationFolders)

    /** DesktopApps::find(id), remembered (a miss too) while the folders are watched and
     *  unchanged: then it costs no file-system call. */
    QString find(const QString &id);
    /** Stays the same while every find() answers as it did before: it changes with the
     *  folders. Empty while some answer is not remembered, so that it may change unseen. */
    std::optional<quint64> generation() const;

Q_SIGNALS:
    /** Something in a watched folder changed; later finds look again. */
    void changed();

private:
    void watch();
    void forget();

    QFileSystemWatcher m_watcher;
    /** DesktopApps::folders() when last watched, and the folders watched then and since. */
    QStringList m_folders;
    QSet<QString> m_watched;
    QHash<QString, QString> m_found;
    /** Every folder that matters is watched; without that nothing is remembered. */
    bool m_watching = false;
    /** Some find() since the last change looked without remembering. */
    bool m_forgetful = false;
    quint64 m_generation = 0;
};
