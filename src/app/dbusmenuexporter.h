// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/dbusmenulayout.h"

#include <QDBusVirtualObject>
#include <QPointer>

#include <memory>

class QMenu;

/** A QMenu served on the session bus as a dbusmenu object (com.canonical.dbusmenu), which a
 *  dock shows in its own menu: labels, enabled state, check marks, separators and submenus.
 *  A click in the dock triggers the action. The menu is asked to make itself anew (its
 *  aboutToShow) when a dock first asks for it, when a dock is about to show it or one of its
 *  submenus, and after a click; the docks hear of every change that makes (LayoutUpdated).
 *  Main thread only. */
class DBusMenuExporter final : public QDBusVirtualObject {
    Q_OBJECT

public:
    /** Serves `menu`, which stays the caller's, at `path`; nullptr, after one line in the log,
     *  without a session bus or when the path is taken. */
    static std::unique_ptr<DBusMenuExporter> publish(QMenu &menu, const QString &path);
    ~DBusMenuExporter() override;
    DBusMenuExporter(const DBusMenuExporter &) = delete;
    DBusMenuExporter &operator=(const DBusMenuExporter &) = delete;

    QString path() const { return m_path; }

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    DBusMenuExporter(QMenu &menu, QString path);
    /** Asks the item's menu to make itself anew and reads it again; true when the docks were
     *  told that it changed. */
    bool refresh(int id);
    /** Runs one event of a dock; false for an unknown item. */
    bool event(int id, const QString &eventId);
    QDBusMessage answer(const QDBusMessage &message);
    QDBusMessage answerProperties(const QDBusMessage &message) const;

    QPointer<QMenu> m_menu;
    QString m_path;
    DBusMenuLayout m_layout;
    uint m_revision = 1;
    /** Until a dock asks, the menu is not made: making it can read the whole bundle, and a
     *  stack whose dock never asks should not pay for that in time or memory. */
    bool m_read = false;
};
