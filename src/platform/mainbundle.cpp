// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mainbundle.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace {

std::mutex &guard()
{
    static std::mutex mutex;
    return mutex;
}

QString &testingPath()
{
    static QString path;
    return path;
}

/** X.app for an executable in X.app/Contents/MacOS or X.app/Contents/Helpers. */
QString bundleOf(const QString &executable)
{
    QDir folder = QFileInfo(executable).dir();
    const QString kind = folder.dirName();
    if (kind != QLatin1String("MacOS") && kind != QLatin1String("Helpers"))
        return {};
    if (!folder.cdUp() || folder.dirName() != QLatin1String("Contents") || !folder.cdUp())
        return {};
    return folder.dirName().endsWith(QLatin1String(".app")) ? folder.absolutePath() : QString();
}

/** Read once: the bundle stays where the process started even when its files are later
 *  replaced, as the executable link would then point at a removed file. */
QString runningBundle()
{
    static const QString path = bundleOf(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    return path;
}

} // namespace

namespace MainBundle {

QString path()
{
    {
        std::lock_guard lock(guard());
        if (!testingPath().isEmpty())
            return testingPath();
    }
    return runningBundle();
}

void setPathForTesting(const QString &bundlePath)
{
    std::lock_guard lock(guard());
    testingPath() = bundlePath;
}

QString helper(const QString &name)
{
    const QString bundle = path();
    return bundle.isEmpty() ? QString() : bundle + QStringLiteral("/Contents/Helpers/") + name;
}

} // namespace MainBundle
