// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/loginitem.h"

#include "platform/applicationbundle.h"
#include "platform/boundedfile.h"
#include "platform/defaults.h"
#include "platform/folders.h"
#include "platform/mainbundle.h"
#include "platform/paths.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QHash>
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

/** A key file's string escapes, so that any text stays on its one line. */
QString escapedValue(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c == u'\\')
            result += QStringLiteral("\\\\");
        else if (c == u'\n')
            result += QStringLiteral("\\n");
        else if (c == u'\t')
            result += QStringLiteral("\\t");
        else if (c == u'\r')
            result += QStringLiteral("\\r");
        else
            result += c;
    }
    return result.startsWith(u' ') ? QStringLiteral("\\s") + result.sliced(1) : result;
}

QString unescapedValue(const QString &text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        const QChar next = text[++i];
        result += next == u's' ? QChar(u' ')
            : next == u'n'     ? QChar(u'\n')
            : next == u't'     ? QChar(u'\t')
            : next == u'r'     ? QChar(u'\r')
                               : next;
    }
    return result;
}

/** One argument of an Exec value: always quoted, so no path character can split it or
 *  reach a shell; field codes are escaped as "%%". */
QString quotedArgument(const QString &argument)
{
    QString result = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            result += u'\\';
        result += c;
        if (c == u'%')
            result += u'%';
    }
    return result + u'"';
}

/** The keys of the [Desktop Entry] group, values unescaped. */
QHash<QString, QString> desktopEntry(const QByteArray &contents)
{
    QHash<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray &rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || line.startsWith(u'#') || equals <= 0)
            continue;
        const QString key = line.first(equals).trimmed();
        if (!keys.contains(key))
            keys.insert(key, unescapedValue(line.sliced(equals + 1).trimmed()));
    }
    return keys;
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
    if (path.isEmpty() || !Paths::exists(path))
        return Status::notRegistered;
    const BoundedFile::Reading file = BoundedFile::read(path, entryLimit);
    if (file.error)
        return Status::notFound;
    const auto keys = desktopEntry(file.data);
    // The autostart rules say to treat a hidden entry as absent; desktops mark the ones the
    // user switched off in their settings the same way or with their own key.
    if (keys.value(QStringLiteral("Hidden")) == QLatin1String("true")
        || keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return Status::notRegistered;
    const QStringList arguments = execArguments(keys.value(QStringLiteral("Exec")));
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
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(escapedValue(Paths::baseName(m_bundlePath)),
                                   escapedValue(quotedArgument(executable()) + QStringLiteral(" --login")));
    QSaveFile file(path);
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
    QDir().mkpath(autostartFolder());
    if (launch)
        launch(opener, {autostartFolder()});
    else
        QProcess::startDetached(opener, {autostartFolder()});
}

QStringList LoginItem::execArguments(const QString &execValue)
{
    QStringList arguments;
    QString current;
    bool started = false;
    bool quoted = false;
    for (qsizetype i = 0; i < execValue.size(); ++i) {
        const QChar c = execValue[i];
        if (quoted && c == u'\\' && i + 1 < execValue.size()) {
            current += execValue[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            started = true;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            if (started)
                arguments.append(current);
            current.clear();
            started = false;
        } else if (c == u'%' && i + 1 < execValue.size()) {
            // "%%" is a percent sign; any other field code stands for nothing we pass.
            if (execValue[++i] == u'%') {
                current += u'%';
                started = true;
            }
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments.append(current);
    return arguments;
}
