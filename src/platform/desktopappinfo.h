// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/** What a stack shows of one desktop entry: an application that desktop menus list. */
struct DesktopAppInfo {
    /** Name, in the user's language where the entry has it. */
    QString name;
    /** The Icon value: a theme icon name or an absolute path; empty when none. */
    QString icon;
    /** GenericName ("Web Browser"), in the user's language where the entry has it. */
    QString genericName = {};
    /** Keywords, in the user's language where the entry has them; they help a search. */
    QStringList keywords = {};

    bool operator==(const DesktopAppInfo &) const = default;

    /** Entries are a few kilobytes; anything this large is no entry. */
    static constexpr qint64 maxSize = 1 << 20;

    struct Reading;
    /** Reads the entry at `path` (at most maxSize bytes, never waiting on a FIFO or device)
     *  with GLib's key-file parser. It is an application when it parses, [Desktop Entry] is
     *  its first group, it is of type Application, has an Exec whose program (and TryExec) is
     *  installed, and is shown: neither NoDisplay nor Hidden, and OnlyShowIn/NotShowIn allow
     *  the current desktops ($XDG_CURRENT_DESKTOP). Any thread. */
    static Reading read(const QString &path);
    /** The same for an entry's contents. */
    static Reading parse(const QByteArray &data);
};

struct DesktopAppInfo::Reading {
    /** Nothing when the entry is no shown application. */
    std::optional<DesktopAppInfo> app;
    /** Why not, for a log line; empty when it is one. */
    QString problem;
};
