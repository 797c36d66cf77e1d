// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>
#include <QUrl>

#include <algorithm>

/** The home Trash as other desktop programs read it: the ".trashinfo" records beside the
 *  trashed items, and the desktop's own tool (`gio trash`), which needs a Trash backend that a
 *  bare machine may lack. */
namespace DesktopTrash {

struct Item {
    /** The name inside Trash/files. */
    QString name;
    QString originalPath;

    bool operator==(const Item &) const = default;
};

inline QString folder()
{
    return Folders::applicationSupport() + QStringLiteral("/Trash");
}

/** The items that have both a record and a file, read as the Trash format prescribes. */
inline QList<Item> records()
{
    QList<Item> items;
    const QString info = folder() + QStringLiteral("/info");
    const QString suffix = QStringLiteral(".trashinfo");
    for (const QString &record : QDir(info).entryList({QLatin1Char('*') + suffix}, QDir::Files, QDir::Name)) {
        QFile file(info + QLatin1Char('/') + record);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        if (lines.isEmpty() || lines.first() != "[Trash Info]")
            continue;
        QString original;
        bool dated = false;
        for (const QByteArray &line : lines) {
            if (line.startsWith("Path="))
                original = QUrl::fromPercentEncoding(line.mid(5));
            dated = dated || line.startsWith("DeletionDate=");
        }
        const QString name = record.chopped(suffix.size());
        if (!original.isEmpty() && dated && QFileInfo::exists(folder() + QStringLiteral("/files/") + name))
            items.append({name, original});
    }
    return items;
}

/** Runs `gio trash <arguments>` in a session bus of its own: the Trash backend it starts then
 *  sees this test's home, not the one the outer session began with. */
inline void startGio(QProcess &gio, const QStringList &arguments)
{
    gio.start(QStringLiteral("dbus-run-session"), QStringList{QStringLiteral("--"), QStringLiteral("gio"), QStringLiteral("trash")} + arguments);
}

/** Whether `gio trash` can read the Trash here. */
inline bool toolWorks()
{
    QProcess gio;
    startGio(gio, {QStringLiteral("--list")});
    return gio.waitForFinished() && gio.exitStatus() == QProcess::NormalExit && gio.exitCode() == 0;
}

/** The items as `gio trash --list` reports them, sorted by name. */
inline QList<Item> toolList()
{
    QProcess gio;
    startGio(gio, {QStringLiteral("--list")});
    gio.waitForFinished();
    QList<Item> items;
    for (const QByteArray &line : gio.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2)
            items.append({QUrl(QString::fromUtf8(fields[0])).path().mid(1), QString::fromUtf8(fields[1])});
    }
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.name < b.name; });
    return items;
}

/** Puts the item back where it came from: with `gio trash --restore` when the tool works,
 *  else as the record says. */
inline bool restore(const Item &item)
{
    if (toolWorks()) {
        QProcess gio;
        startGio(gio, {QStringLiteral("--restore"), QStringLiteral("trash:///") + item.name});
        return gio.waitForFinished() && gio.exitStatus() == QProcess::NormalExit && gio.exitCode() == 0;
    }
    return QDir().rename(folder() + QStringLiteral("/files/") + item.name, item.originalPath)
        && QFile::remove(folder() + QStringLiteral("/info/") + item.name + QStringLiteral(".trashinfo"));
}

} // namespace DesktopTrash
