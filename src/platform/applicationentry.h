// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

/** The desktop entry through which docks and launchers show an application bundle:
 *  $XDG_DATA_HOME/applications/<desktop id>.desktop. Docks read it live, so rewriting it
 *  under the same id renames the launcher without a restart. */
class ApplicationEntry final {
public:
    struct Fields {
        /** See DesktopId; also the windows' class, which links them to the launcher. */
        QString desktopId;
        /** The name the dock shows. */
        QString name;
        /** The bundle's executable, started with the files dropped on the launcher. */
        QString executable;
        /** The icon's absolute path (iconPath()); none when empty. */
        QString icon;
    };

    explicit ApplicationEntry(QString desktopId);

    /** The entry's file; empty for an id that cannot name one. */
    QString path() const;
    /** The PNG the entry shows, outside the bundle, so that replacing it redraws the dock's
     *  tile at once (a themed icon name would not be read again):
     *  $XDG_DATA_HOME/umbel/icons/<desktop id>.png; empty for an id that cannot name one. */
    QString iconPath() const;
    /** Replaces the icon in one step, so a dock never reads half of it. False when it could
     *  not be written (logged). */
    bool writeIcon(const QImage &image) const;
    /** Removes the entry and its icon; what is missing already is no failure. */
    void remove() const;
    /** The entry's text for these fields. */
    static QByteArray contents(const Fields &fields);
    /** Writes the entry unless it already reads exactly so; in one step, so a dock never
     *  reads half of it. False when it could not be written (logged). */
    static bool write(const Fields &fields);

private:
    QString m_desktopId;
};
