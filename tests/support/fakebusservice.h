// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QThread>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QDBusVirtualObject;

/** A program on the private session bus (PrivateSessionBus) for a test that plays a dock: it
 *  owns a well-known name through a connection of its own, as the dock's process would, and
 *  answers every method call on a path and the paths below it with a handler. The handler runs
 *  on a thread of its own, so the code under test may block on its calls. */
class FakeBusService final {
public:
    /** The reply's arguments, typed as the real service types them; nothing leaves the call
     *  unanswered, as a hung service would. Runs on the service's thread. */
    using Handler = std::function<std::optional<QVariantList>(const QDBusMessage &call)>;

    FakeBusService(const QString &busName, const QString &path, Handler handler);
    ~FakeBusService();
    FakeBusService(const FakeBusService &) = delete;
    FakeBusService &operator=(const FakeBusService &) = delete;

    /** The name is owned and the path answers. */
    bool ready() const { return m_ready; }

private:
    QString m_connectionName;
    QString m_busName;
    QString m_path;
    QThread m_thread;
    std::unique_ptr<QDBusVirtualObject> m_object;
    bool m_ready = false;
};
