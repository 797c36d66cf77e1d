// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/** The desktop entry through which docks and launchers show an application bundle:
 *  $XDG_DATA_HOME/applications/<desktop id>.desktop. Docks read it live, so rewriting it
 *  under the same id renames the launcher without a restart. Beside it, the session bus's
 *  service file ($XDG_DATA_HOME/dbus-1/services/<desktop id>.service) lets docks start the
 *  bundle through the bus and call it there (DBusActivatable). */
class ApplicationEntry final {
public:
    /** A command of the application that docks offer in the launcher's menu, also while it
     *  does not run. Docks that start the application through the bus call ActivateAction
     *  with the id; others run the executable with actionArgument(id). */
    struct Action {
        /** Letters, digits and "-" only, as desktop entries and the bus take them. */
        QString id;
        /** What the dock's menu shows. */
        QString name;

        bool operator==(const Action &) const = default;
    };

    struct Fields {
        /** See DesktopId; also the windows' class, which links them to the launcher. */
        QString desktopId;
        /** The name the dock shows. */
        QString name;
        /** The bundle's executable, started with the files dropped on the launcher. */
        QString executable;
        /** The icon's absolute path (iconPath()); none when empty. */
        QString icon;
        /** The launcher menu's own commands, run without a running stack. */
        QList<Action> actions = {};
    };

    /** The argument an action's Exec line passes: "--action=<id>". */
    static QString actionArgument(const QString &id);
    /** The action an argument list asks for with actionArgument(); empty when none. */
    static QString requestedAction(const QStringList &arguments);

    explicit ApplicationEntry(QString desktopId);

    /** The entry's file; empty for an id that cannot name one. */
    QString path() const;
    /** The bus's service file; empty for an id that cannot name one. */
    QString servicePath() const;
    /** The PNG the entry shows, outside the bundle, so that replacing it redraws the dock's
     *  tile at once (a themed icon name would not be read again):
     *  $XDG_DATA_HOME/umbel/icons/<desktop id>.png; empty for an id that cannot name one. */
    QString iconPath() const;
    /** What the entry's file says now: its Name, TryExec (as the executable) and Icon;
     *  nothing when it is missing or unreadable. */
    std::optional<Fields> read() const;
    /** Replaces the icon in one step, so a dock never reads half of it. False when it could
     *  not be written (logged). */
    bool writeIcon(const QImage &image) const;
    /** The same with the icon already encoded as PNG. */
    bool writeIcon(const QByteArray &png) const;
    /** Removes the entry, its icon and its service file; what is missing already is no
     *  failure. */
    void remove() const;
    /** The entry's text for these fields; DBusActivatable when the service can name the
     *  executable. */
    static QByteArray contents(const Fields &fields);
    /** The service file's text: the executable started as the bus's service; empty when the
     *  bus could not read its path back (a line break or backslash in it). */
    static QByteArray serviceContents(const Fields &fields);
    /** Writes the service file, then the entry, each unless it already reads exactly so and
     *  each in one step, so neither a dock nor the bus reads half of one. False when one could
     *  not be written (logged). */
    static bool write(const Fields &fields);

private:
    QString m_desktopId;
};
