// SPDX-License-Identifier: GPL-3.0-or-later
#include "dock/fullscreenspaces.h"

#include "platform/fullscreenwatch.h"
#include "platform/log.h"

#include <algorithm>

// Holds back the panel of a Dock click while the clicked display looks full screen. holdShow()
// parks the callback in m_pending; the watch's signals, the settle timer and the cap timer then
// lead to check() or finish(), which run or drop it. Whichever comes first empties m_pending, so a
// held show runs at most once and later triggers find nothing to do. check() looks only at the
// stored set, so its callers run record() first.
FullScreenSpaces::FullScreenSpaces(QObject *parent)
    : FullScreenSpaces(FullScreenWatch::create(), Screens::system(), [] { return std::chrono::steady_clock::now(); },
                       parent)
{
}

FullScreenSpaces::FullScreenSpaces(std::unique_ptr<FullScreenWatch> watch, const Screens &screens, Clock clock,
                                   QObject *parent)
    : QObject(parent)
    , m_watch(std::move(watch))
    , m_screens(screens)
    , m_clock(std::move(clock))
{
    // The signals report only later changes, and holdShow() answers from the stored set, so the
    // first reading has to happen here.
    record();
    connect(m_watch.get(), &FullScreenWatch::activeWindowChanged, this, &FullScreenSpaces::activeWindowChanged);
    connect(m_watch.get(), &FullScreenWatch::screensChanged, this, [this] {
        record();
        check(std::nullopt);
    });
}

FullScreenSpaces::~FullScreenSpaces() = default;

bool FullScreenSpaces::holdShow(quint32 display, std::function<void()> show)
{
    // Comes before the test, so an older click's panel can't open after a newer click, even one on
    // a display that isn't full screen.
    cancelPending();
    if (!m_fullScreen.contains(display))
        return false;
    m_pending = Pending{display, std::move(show), m_clock(), startTimeout(), false};
    Log::note(QStringLiteral("full screen: Dock click from a full-screen Space, panel waits for the switch"));
    return true;
}

void FullScreenSpaces::cancelPending()
{
    m_pending.reset();
}

std::unique_ptr<QTimer> FullScreenSpaces::startTimeout()
{
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    connect(timer.get(), &QTimer::timeout, this, &FullScreenSpaces::timedOut);
    timer->start(cap);
    return timer;
}

void FullScreenSpaces::record()
{
    const std::optional<QSet<quint32>> found = m_watch->fullScreenDisplays();
    // An unanswered question leaves the last known state.
    if (!found || *found == m_fullScreen)
        return;
    if (found->isEmpty()) {
        Log::note(QStringLiteral("full screen: no screen looks full screen"));
    } else {
        Log::note(QStringLiteral("full screen: %1 of %2 screens look full screen")
                      .arg(found->size())
                      .arg(m_screens.all().size()));
    }
    m_fullScreen = *found;
}

void FullScreenSpaces::activeWindowChanged()
{
    record();
    check(QStringLiteral("the Space change"));
    // The switch may not show yet in the reading just taken. The late check serves whichever show
    // is held by then.
    QTimer::singleShot(settleDelay, this, [this] {
        record();
        check(QStringLiteral("the settled Space change"));
    });
}

void FullScreenSpaces::check(const std::optional<QString> &reason)
{
    if (!m_pending)
        return;
    const QList<Screens::Screen> screens = m_screens.all();
    const quint32 display = m_pending->display;
    // Has to precede the full-screen test: a display that is gone may also have left m_fullScreen,
    // which would pass for a finished switch and open the panel.
    if (std::none_of(screens.begin(), screens.end(),
                     [display](const Screens::Screen &screen) { return screen.displayID == display; })) {
        m_pending.reset();
        Log::note(QStringLiteral("full screen: the screen of the click is gone, no panel"));
        return;
    }
    if (reason && !m_fullScreen.contains(display))
        finish(*reason);
}

void FullScreenSpaces::finish(const QString &reason)
{
    if (!m_pending)
        return;
    // The callback is moved out and m_pending emptied before the call, so show() may itself call
    // holdShow() or cancelPending().
    const std::function<void()> show = std::move(m_pending->show);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock() - m_pending->start);
    m_pending.reset();
    Log::note(QStringLiteral("full screen: panel after %1, %2 ms").arg(reason).arg(waited.count()));
    show();
}

void FullScreenSpaces::timedOut()
{
    record();
    check(QStringLiteral("the timeout"));
    if (!m_pending)
        return;
    // With a cap of 1000 ms, a display that stays full screen gets here after about 1000 ms and is
    // given a second cap; after about 2000 ms `extended` is true and the panel opens anyway.
    if (m_pending->extended) {
        finish(QStringLiteral("the second cap, its screen still looking full screen"));
        return;
    }
    m_pending->timeout = startTimeout();
    m_pending->extended = true;
    Log::note(QStringLiteral("full screen: no Space change yet, the panel waits once more"));
}
