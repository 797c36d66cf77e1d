// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <utility>

/** Notices that the list of running applications changed: the process table is scanned about
 *  once a second while anyone listens, and at once on rescanNow(). Main thread only. */
class RunningApplicationsObserver final : public QObject {
    Q_OBJECT

public:
    /** The process's observer, made on first use; it ends with the application object. */
    static RunningApplicationsObserver &shared();

    /** Scans now; for the program to call after it started or ended an application itself. */
    void rescanNow();

Q_SIGNALS:
    /** A scan found processes started, ended or running another executable. */
    void changed();

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    explicit RunningApplicationsObserver(QObject *parent);

    QTimer m_timer;
    QList<std::pair<qint64, QString>> m_known;
};
