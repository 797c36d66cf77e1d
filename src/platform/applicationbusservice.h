// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/launchrequest.h"

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

/** The freedesktop application interface of one bundle on the session bus, under its
 *  desktop id: docks and launchers activate the running process, hand it files and run its
 *  actions through it. Every call becomes a request carrying the caller's process. */
class ApplicationBusService final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    /** Owns the bus name `desktopId` (never queued for it, never taking it from another
     *  owner) and serves the interface at its object path; nullptr, after one line in the log,
     *  when there is no session bus or the name cannot be had. */
    static std::unique_ptr<ApplicationBusService> publish(const QString &desktopId);
    /** Gives the name and the object up. */
    ~ApplicationBusService() override;
    ApplicationBusService(const ApplicationBusService &) = delete;
    ApplicationBusService &operator=(const ApplicationBusService &) = delete;

    // The interface's methods, named as the bus names them.
public Q_SLOTS:
    void Activate(const QVariantMap &platformData);
    /** Local files among the URIs become paths; other schemes are not passed on. */
    void Open(const QStringList &uris, const QVariantMap &platformData);
    /** The parameter is the first element of `parameter` when it is a plain value. */
    void ActivateAction(const QString &actionName, const QVariantList &parameter, const QVariantMap &platformData);

Q_SIGNALS:
    void called(const LaunchRequest &request);

private:
    explicit ApplicationBusService(QString desktopId);
    /** The request with what every call carries: its kind, its sender and its token. */
    LaunchRequest request(LaunchRequest::Kind kind, const QVariantMap &platformData) const;

    QString m_desktopId;
};
