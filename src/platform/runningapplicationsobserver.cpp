// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runningapplicationsobserver.h"

#include "platform/processtable.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QPointer>

RunningApplicationsObserver &RunningApplicationsObserver::shared()
{
    // Owned by the application object so that its timer ends while the event loop exists.
    static QPointer<RunningApplicationsObserver> instance;
    Q_ASSERT(QCoreApplication::instance() != nullptr);
    if (instance.isNull())
        instance = new RunningApplicationsObserver(QCoreApplication::instance());
    return *instance;
}

RunningApplicationsObserver::RunningApplicationsObserver(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &RunningApplicationsObserver::rescanNow);
}

void RunningApplicationsObserver::rescanNow()
{
    auto current = ProcessTable::executables();
    if (current == m_known)
        return;
    m_known = std::move(current);
    Q_EMIT changed();
}

void RunningApplicationsObserver::connectNotify(const QMetaMethod &signal)
{
    if (signal != QMetaMethod::fromSignal(&RunningApplicationsObserver::changed) || m_timer.isActive())
        return;
    // A listener may have looked at the processes before it connected; forgetting the last
    // list makes the first scan report a change, so nothing that happened in between is lost.
    m_known.clear();
    m_timer.start();
}

void RunningApplicationsObserver::disconnectNotify(const QMetaMethod &signal)
{
    const QMetaMethod changedSignal = QMetaMethod::fromSignal(&RunningApplicationsObserver::changed);
    // An invalid method stands for "every signal" (a disconnect without naming one).
    if (signal.isValid() && signal != changedSignal)
        return;
    // Qt may still hold its connection lock while it tells us, and asking about the remaining
    // listeners would wait for that lock forever; ask once it is free.
    QMetaObject::invokeMethod(
        this,
        [this, changedSignal] {
            if (!isSignalConnected(changedSignal))
                m_timer.stop();
        },
        Qt::QueuedConnection);
}
