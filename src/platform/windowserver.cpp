// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windowserver.h"

#include "platform/screens.h"
#include "platform/windowserverx11.h"

#include <memory>

namespace {

/** Stands in when no window server can be reached; callers fall back on their estimates. */
class NoWindowServer final : public WindowServer {
public:
    QList<Window> windows() const override { return {}; }
    bool hideApplication(qint64) const override { return false; }
    bool activateApplication(qint64) const override { return false; }
};

std::unique_ptr<WindowServer> choose()
{
    if (auto x11 = WindowServerX11::connect())
        return x11;
    return std::make_unique<NoWindowServer>();
}

} // namespace

const WindowServer &WindowServer::system()
{
    // A local static is initialised once, even with several threads calling, so the choice holds
    // for the rest of the process: a display that becomes reachable later is not picked up.
    static const std::unique_ptr<WindowServer> server = choose();
    return *server;
}

std::optional<quint32> WindowServer::windowAt(const QList<Window> &windows, const QPointF &point)
{
    // The first hit is the topmost window: when windows 7 and 9 overlap at the point and 7 is
    // listed first, the answer is 7.
    for (const Window &window : windows) {
        if (Screens::contains(window.frame, point))
            return window.id;
    }
    return std::nullopt;
}
