// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/runningapps.h"

#include "platform/processtable.h"

namespace RunningApps {

QList<RunningApplication> live()
{
    QList<RunningApplication> apps = ProcessTable::applications();
    apps.removeIf([](const RunningApplication &app) { return app.isTerminated; });
    return apps;
}

std::optional<RunningApplication> app(const QString &canonicalPath,
                                      const std::function<QString(const QString &)> &canonical)
{
    for (RunningApplication &candidate : live()) {
        if (!candidate.bundlePath.isEmpty() && canonical(candidate.bundlePath) == canonicalPath)
            return std::move(candidate);
    }
    return std::nullopt;
}

} // namespace RunningApps
