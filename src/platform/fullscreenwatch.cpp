// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fullscreenwatch.h"

#include "platform/fullscreenwatchx11.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

/** Stands in when no window server can be reached: nothing ever looks full screen, so no
 *  Dock click waits. */
class NoFullScreenWatch final : public FullScreenWatch {
public:
    std::optional<QSet<quint32>> fullScreenDisplays() override { return QSet<quint32>{}; }
};

} // namespace

FullScreenWatch::FullScreenWatch(QObject *parent)
    : QObject(parent)
{
}

std::unique_ptr<FullScreenWatch> FullScreenWatch::create()
{
    if (auto x11 = FullScreenWatchX11::connectToDisplay())
        return x11;
    return std::make_unique<NoFullScreenWatch>();
}

void FullScreenWatch::followScreens()
{
    if (!qGuiApp)
        return;
    const auto followGeometry = [this](const QScreen *screen) {
        connect(screen, &QScreen::geometryChanged, this, &FullScreenWatch::screensChanged);
    };
    for (const QScreen *screen : QGuiApplication::screens())
        followGeometry(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, followGeometry](const QScreen *screen) {
        followGeometry(screen);
        Q_EMIT screensChanged();
    });
    // Qt has taken the screen off its list by the time it says so.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &FullScreenWatch::screensChanged);
}
