// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/shownapp.h"
#include "model/stackentry.h"
#include "model/stackidentity.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class Defaults;
class DockTile;
class StackStore;

/** Keeps the running stack's Dock icon in step with its apps: the live tile is redrawn at
 *  once, the icon file inside the bundle only when the stack quits, and only when the
 *  fingerprint and stamp recorded in the stack's defaults show it is out of date. */
class DockIconController final : public QObject {
    Q_OBJECT

public:
    /** Follows the store at once, so the tile is drawn now. */
    explicit DockIconController(StackStore &store, DockTile &tile, QObject *parent = nullptr);
    ~DockIconController() override;
    Q_DISABLE_COPY_MOVE(DockIconController)

    /** Redraws on every change of the store's entries, replacing an earlier subscription;
     *  draws the current entries at once. Nothing once the store is gone. */
    void follow();
    /** Rewrites the bundle's icon file when it is out of date and the bundle may rewrite it;
     *  the caller waits. A failure is logged and the records stay, so the next quit tries
     *  again. */
    void writePendingIcon();
    /** Ends following, drops the pending icon and waits for the bundle work in progress. */
    void stop();
    /** The bundle's icon file is out of date with the tile. */
    bool hasPendingIcon() const { return m_pending.has_value(); }
    /** Only an ad-hoc signed bundle (a stack) may rewrite its own icon; asked once. */
    bool canRewriteOwnIcon() const;

    /** What the icon shows: the entries that are not missing, at most the first four. */
    static QList<StackEntry> shownEntries(const QList<StackEntry> &entries);

private:
    struct Pending {
        StackIdentity identity;
        QList<QImage> icons;
        QString fingerprint;
    };

    void update(const QList<StackEntry> &entries);
    void unsubscribe();

    mutable std::optional<bool> m_canRewriteOwnIcon;
    QPointer<StackStore> m_store;
    DockTile &m_tile;
    std::unique_ptr<Defaults> m_defaults;
    QList<QMetaObject::Connection> m_subscriptions;
    std::optional<Pending> m_pending;
};
