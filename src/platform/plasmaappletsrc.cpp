// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/plasmaappletsrc.h"

#include "platform/folders.h"
#include "platform/paths.h"

#include <QRegularExpression>

namespace {

bool isTaskManagerGroup(const QByteArray &header)
{
    static const QRegularExpression group(
        QStringLiteral("^\\[Containments\\]\\[\\d+\\]\\[Applets\\]\\[\\d+\\]\\[Configuration\\]\\[General\\]$"));
    return group.match(QString::fromUtf8(header)).hasMatch();
}

/** The line's value when it sets "launchers" (spaces around the key and the '=' allowed). */
std::optional<QByteArray> launchersValue(const QByteArray &line)
{
    const qsizetype equals = line.indexOf('=');
    if (equals < 0 || line.left(equals).trimmed() != "launchers")
        return std::nullopt;
    return line.mid(equals + 1);
}

/** The items of a KConfig list: split at commas that no backslash escapes. */
QList<QByteArray> listItems(const QByteArray &value)
{
    QList<QByteArray> items;
    if (value.isEmpty())
        return items;
    QByteArray item;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            item += value.mid(i, 2);
            ++i;
        } else if (value[i] == ',') {
            items.append(std::exchange(item, {}));
        } else {
            item += value[i];
        }
    }
    items.append(item);
    return items;
}

/** Calls `visit` with each line (without its line break) that sets the launchers of a task
 *  manager and its value; answers the lines, line breaks kept, with what `visit` makes of
 *  them. */
QByteArray mapLauncherLines(const QByteArray &contents,
                            const std::function<QByteArray(const QByteArray &line, const QByteArray &value)> &visit)
{
    QByteArray result;
    result.reserve(contents.size());
    bool inTaskManager = false;
    qsizetype start = 0;
    while (start < contents.size()) {
        qsizetype end = contents.indexOf('\n', start);
        end = end < 0 ? contents.size() : end + 1;
        const QByteArray whole = contents.mid(start, end - start);
        QByteArray line = whole;
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('['))
            inTaskManager = isTaskManagerGroup(trimmed);
        const auto value = inTaskManager ? launchersValue(line) : std::nullopt;
        result += value ? visit(line, *value) + whole.mid(line.size()) : whole;
        start = end;
    }
    return result;
}

} // namespace

namespace PlasmaAppletsRc {

QString path()
{
    return Paths::join(Folders::configHome(), QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc"));
}

QStringList launchers(const QByteArray &contents)
{
    QStringList found;
    mapLauncherLines(contents, [&](const QByteArray &line, const QByteArray &value) {
        for (const QByteArray &item : listItems(value.trimmed()))
            found.append(QString::fromUtf8(item));
        return line;
    });
    return found;
}

QByteArray withoutLaunchers(const QByteArray &contents, const std::function<bool(const QString &launcher)> &drop)
{
    return mapLauncherLines(contents, [&](const QByteArray &line, const QByteArray &value) {
        const QList<QByteArray> items = listItems(value.trimmed());
        QList<QByteArray> kept;
        for (const QByteArray &item : items) {
            if (!drop(QString::fromUtf8(item)))
                kept.append(item);
        }
        if (kept.size() == items.size())
            return line;
        // The spaces around the list stay where they were.
        const QByteArray trimmed = value.trimmed();
        const qsizetype itemsStart = trimmed.isEmpty() ? line.size() : line.size() - value.size() + value.indexOf(trimmed);
        return line.left(itemsStart) + kept.join(',') + line.mid(itemsStart + trimmed.size());
    });
}

} // namespace PlasmaAppletsRc
