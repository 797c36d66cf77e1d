// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/loginitem.h"

#include "platform/applicationbundle.h"
#include "platform/boundedfile.h"
#include "platform/defaults.h"
#include "platform/desktopentryformat.h"
#include "platform/folders.h"
#include "platform/mainbundle.h"
#include "platform/paths.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>

#include <unistd.h>

namespace {

// An autostart entry is a few lines; anything past this is not one.
constexpr qint64 entryLimit = 1 << 20;

QString autostartFolder()
{
    return Paths::join(Folders::configHome(), QStringLiteral("autostart"));
}

} // namespace

LoginItem::LoginItem(QString bundleIdentifier, QString bundlePath)
    : m_bundleIdentifier(std::move(bundleIdentifier))
    , m_bundlePath(std::move(bundlePath))
{
}

LoginItem LoginItem::mainApp()
{
    const QString bundle = MainBundle::path();
    return LoginItem(ApplicationBundle::identifier(bundle), bundle);
}

// The identifier must pass the domain check before it becomes a file name. The empty result means
// different things to callers: status() reports notRegistered, registerItem() throws EINVAL and
// unregisterItem() does nothing.
QString LoginItem::entryPath() const
{
    if (!Defaults::isValidDomain(m_bundleIdentifier))
        return {};
    return Paths::join(autostartFolder(), m_bundleIdentifier + QStringLiteral(".desktop"));
}

QString LoginItem::executable() const
{
    return m_bundlePath + QStringLiteral("/Contents/MacOS/Umbel");
}

LoginItem::Status LoginItem::status() const
{
    const QString path = entryPath();
    // This test does not follow symlinks, so a dangling link counts as an entry and goes on to be
    // read.
    if (path.isEmpty() || !Paths::exists(path))
        return Status::notRegistered;
    const BoundedFile::Reading file = BoundedFile::read(path, entryLimit);
    if (file.error)
        return Status::notFound;
    const auto keys = DesktopEntryFormat::keys(file.data);
    // The autostart rules say to treat a hidden entry as absent; desktops mark the ones the
    // user switched off in their settings the same way or with their own key.
    if (keys.value(QStringLiteral("Hidden")) == QLatin1String("true")
        || keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return Status::notRegistered;
    // Only the program is compared, so an entry without --login still counts as enabled. Both
    // sides are made canonical, so a path through a symlink matches its target. An empty bundle
    // path is ruled out first, since executable() would then give /Contents/MacOS/Umbel.
    const QStringList arguments = DesktopEntryFormat::execArguments(keys.value(QStringLiteral("Exec")));
    if (!arguments.isEmpty() && !m_bundlePath.isEmpty()
        && Paths::canonical(arguments.first()) == Paths::canonical(executable()))
        return Status::enabled;
    return Status::notFound;
}

void LoginItem::registerItem() const
{
    const QString path = entryPath();
    if (path.isEmpty() || m_bundlePath.isEmpty())
        throw SystemError(QStringLiteral("register the login item"), EINVAL);
    if (!QDir().mkpath(autostartFolder()))
        throw SystemError(QStringLiteral("create %1").arg(autostartFolder()), errno ? errno : EIO);
    // The executable is quoted as an argument first and then escaped as a value; status() takes
    // the layers off in the opposite order. --login stays outside the quotes so that it is an
    // argument of its own. Both texts go into one arg() call, which leaves a "%2" inside a bundle
    // name alone. For /opt/Umbel.app the name is "Umbel".
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(DesktopEntryFormat::escapedValue(Paths::baseName(m_bundlePath)),
                                   DesktopEntryFormat::escapedValue(DesktopEntryFormat::quotedArgument(executable())
                                                                    + QStringLiteral(" --login")));
    // QSaveFile writes to a temporary file and replaces the entry only in commit(), so a failed
    // write leaves an earlier entry as it was.
    QSaveFile file(path);
    // Cleared so that an older error is not reported for this write; a failure that sets no errno
    // is reported as EIO.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit())
        throw SystemError(QStringLiteral("write %1").arg(path), errno ? errno : EIO);
}

void LoginItem::unregisterItem() const
{
    const QString path = entryPath();
    if (path.isEmpty())
        return;
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw SystemError(QStringLiteral("remove %1").arg(path), errno);
}

void LoginItem::openSystemSettings(const Launcher &launch)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return;
    // The folder may not exist before the first registration, and the opener needs something to
    // show. A failure here or in the launch is not reported.
    QDir().mkpath(autostartFolder());
    if (launch)
        launch(opener, {autostartFolder()});
    else
        QProcess::startDetached(opener, {autostartFolder()});
}
