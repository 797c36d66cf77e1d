// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

/** What docks draw on the application's launcher besides its icon, through the LauncherEntry
 *  protocol (com.canonical.Unity.LauncherEntry): a count, a progress bar, an urgent mark and a
 *  menu of its own (a dbusmenu object, the "quicklist"). Each change goes out as an Update
 *  signal for "application://<desktop id>.desktop" on the process's session connection, which
 *  stays open while the process lives; docks forget it all when the process leaves the bus.
 *  Main thread only. */
class LauncherEntry final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.Unity.LauncherEntry")

public:
    /** Serves the entry of `desktopId`; nullptr, after one line in the log, without a
     *  session bus or when its object path is taken. */
    static std::unique_ptr<LauncherEntry> publish(const QString &desktopId);
    ~LauncherEntry() override;
    LauncherEntry(const LauncherEntry &) = delete;
    LauncherEntry &operator=(const LauncherEntry &) = delete;

    /** The count over the icon, or none. */
    void setCount(std::optional<int> count);
    /** A fraction from 0 to 1 drawn as a bar, or none. */
    void setProgress(std::optional<double> progress);
    void setUrgent(bool urgent);
    /** The object path of a dbusmenu the docks add to the launcher's menu; empty for none. */
    void setQuicklist(const QString &objectPath);

    /** "application://<desktop id>.desktop" */
    QString applicationUri() const;

    // The interface's method, named as the bus names it.
public Q_SLOTS:
    /** Everything the entry shows now, for a dock that starts after the last Update. */
    QVariantMap Query() const;

Q_SIGNALS:
    void Update(const QString &applicationUri, const QVariantMap &properties);

private:
    explicit LauncherEntry(QString desktopId);
    /** Takes the changed properties and tells the docks in one Update, unless nothing
     *  changed. */
    void change(const QVariantMap &changes);

    QString m_desktopId;
    QVariantMap m_properties;
};
