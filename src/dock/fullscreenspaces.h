// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/screens.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class FullScreenWatch;

/** Keeps track of which displays look full screen (see FullScreenWatch) and lets a Dock
 *  click on one of them wait until it no longer does: activating the stack makes the
 *  full-screen window give way, and a panel shown at once would open over it. A held show
 *  runs once its display stops looking full screen, or at the latest after two caps; never
 *  when its display goes away. One per stack process; main thread only. */
class FullScreenSpaces final : public QObject {
    Q_OBJECT

public:
    using TimePoint = std::chrono::steady_clock::time_point;
    /** Answers the present time. */
    using Clock = std::function<TimePoint()>;

    /** After the active window changed, the state is read once more this much later, when
     *  the window manager has settled. */
    static constexpr std::chrono::milliseconds settleDelay{300};
    /** A held show waits this long for its display to change, at most twice. */
    static constexpr std::chrono::milliseconds cap{1000};

    struct Pending {
        quint32 display = 0;
        std::function<void()> show;
        TimePoint start;
        /** The running cap; destroying it cancels it. */
        std::unique_ptr<QTimer> timeout;
        /** Whether the first cap has passed. */
        bool extended = false;
    };

    /** Watches the system's window server and screens, with the steady clock. */
    explicit FullScreenSpaces(QObject *parent = nullptr);
    /** Reads the state from `watch` at once. */
    FullScreenSpaces(std::unique_ptr<FullScreenWatch> watch, const Screens &screens, Clock clock,
                     QObject *parent = nullptr);
    ~FullScreenSpaces() override;
    Q_DISABLE_COPY_MOVE(FullScreenSpaces)

    /** The displays (Screens::displayID) that looked full screen when last read. */
    const QSet<quint32> &fullScreen() const { return m_fullScreen; }
    /** The show waiting for its display, if any. */
    const std::optional<Pending> &pending() const { return m_pending; }

    /** Drops any held show. Then, when `display` looks full screen, holds `show` as the
     *  class says and answers true; otherwise answers false and the caller shows at once. */
    bool holdShow(quint32 display, std::function<void()> show);
    /** Drops the held show, if any, without running it. */
    void cancelPending();

private:
    /** Arms one cap. */
    std::unique_ptr<QTimer> startTimeout();
    void record();
    void activeWindowChanged();
    /** Without a reason only a vanished display is dealt with. */
    void check(const std::optional<QString> &reason);
    void finish(const QString &reason);
    void timedOut();

    std::unique_ptr<FullScreenWatch> m_watch;
    const Screens &m_screens;
    Clock m_clock;
    QSet<quint32> m_fullScreen;
    std::optional<Pending> m_pending;
};
