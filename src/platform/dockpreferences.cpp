// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dockpreferences.h"

#include "platform/defaults.h"

#include <QDir>

namespace {

/** Opened once per process; it still sees every write, its own and other processes'. */
Defaults &domain()
{
    static Defaults dock(QStringLiteral("com.apple.dock"));
    return dock;
}

// Compares the stored type instead of asking whether it converts, so the text "48" and a boolean
// are no numbers.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QVariantList arrayOf(const QVariant &value)
{
    // An invalid variant, a text or a QStringList all give an empty list, so callers can loop over
    // the result without checking.
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantList array(const QString &key)
{
    return arrayOf(domain().value(key));
}

const QString persistentAppsKey = QStringLiteral("persistent-apps");

} // namespace

namespace DockPreferences {

QString orientation()
{
    const QVariant value = domain().value(QStringLiteral("orientation"));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

std::optional<double> tileSize()
{
    const QVariant value = domain().value(QStringLiteral("tilesize"));
    if (!isNumber(value))
        return std::nullopt;
    return value.toDouble();
}

QVariantList persistentApps()
{
    return array(persistentAppsKey);
}

bool setPersistentApps(const QVariantList &tiles)
{
    // Synchronises only after the value was set, so true means that both steps succeeded.
    return domain().setValue(persistentAppsKey, tiles) && domain().synchronize();
}

bool updatePersistentApps(const std::function<std::optional<QVariantList>(const QVariantList &tiles)> &change)
{
    return domain().update(persistentAppsKey, [&](const QVariant &stored) -> std::optional<QVariant> {
        // A stored value that is no array reaches `change` as an empty list.
        const std::optional<QVariantList> changed = change(arrayOf(stored));
        if (!changed)
            return std::nullopt;
        // An empty list is still a value here and gets written; only nullopt leaves the key alone.
        return *changed;
    });
}

QStringList dockProcessNames()
{
    QStringList names;
    // Each name stands by itself, so a bad element costs only itself, unlike in restartCommand().
    for (const QVariant &element : array(QStringLiteral("umbel-dock-processes"))) {
        if (element.typeId() == QMetaType::QString)
            names.append(element.toString());
    }
    return names;
}

QStringList restartCommand()
{
    QStringList command;
    for (const QVariant &element : array(QStringLiteral("umbel-restart-command"))) {
        // A half-readable command could do something else than restart the Dock.
        if (element.typeId() != QMetaType::QString)
            return {};
        command.append(element.toString());
    }
    // first() needs an element, hence the empty check before it. A bare program name is refused,
    // so "/usr/bin/env" passes and "env" gives an empty command.
    if (command.isEmpty() || !QDir::isAbsolutePath(command.first()))
        return {};
    return command;
}

} // namespace DockPreferences
