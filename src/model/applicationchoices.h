// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/installedapp.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QTimer>

/** The installed applications as a list to choose from, in the order given: the name, the
 *  icon and whether the stack holds the app already (then it cannot be chosen again). Icons
 *  are loaded when a view first asks for them, the latest asked first, a few per turn of the
 *  event loop, so that hundreds of them never hold up the window. GUI thread. */
class ApplicationChoices final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        /** The desktop id. */
        idRole = Qt::UserRole,
        /** Name, generic name, id without ".desktop" and keywords: what a search looks at. */
        searchRole,
        /** Whether the stack holds it already. */
        inStackRole,
    };

    /** `inStack` holds the desktop ids of the stack's apps. */
    ApplicationChoices(QList<InstalledApp> apps, QSet<QString> inStack, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ApplicationChoices)

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    /** Icons are drawn `points` wide for that device pixel ratio; a change loads them again. */
    void setIconSize(int points, qreal devicePixelRatio);
    /** Whether the row's own icon (or the generic one) is loaded. */
    bool hasIcon(int row) const;

private:
    QIcon placeholder() const;
    void want(int row) const;
    void loadWantedIcons();
    QIcon loadIcon(const InstalledApp &app) const;

    QList<InstalledApp> m_apps;
    QSet<QString> m_inStack;
    int m_iconPoints = 32;
    qreal m_devicePixelRatio = 1;
    // Filled as views ask; data() is const, so these are what it may change.
    mutable QList<QIcon> m_icons;
    mutable QList<int> m_wanted;
    mutable QTimer m_loader;
    mutable QIcon m_placeholder;
};
