// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/installedapps.h"

#include "platform/desktopapps.h"

#include <QCollator>

#include <algorithm>

namespace InstalledApps {

QList<InstalledApp> list()
{
    QList<InstalledApp> apps;
    const QMap<QString, QString> installed = DesktopApps::installed();
    for (auto it = installed.cbegin(); it != installed.cend(); ++it) {
        if (auto app = DesktopAppInfo::read(it.value()).app)
            apps.append({it.key(), it.value(), std::move(*app)});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Equal names keep the order of their ids, so the list is the same every time.
    std::stable_sort(apps.begin(), apps.end(), [&collator](const InstalledApp &a, const InstalledApp &b) {
        return collator.compare(a.info.name, b.info.name) < 0;
    });
    return apps;
}

} // namespace InstalledApps
