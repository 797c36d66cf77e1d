// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktopentrylauncher.h"

#include "platform/childsignals.h"
#include "platform/desktopentryformat.h"
#include "platform/folders.h"
#include "platform/gioerror.h"
#include "platform/libgio.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

#include <unistd.h>

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { LibGio::g_object_unref(object); }
};

void freeText(gpointer text)
{
    LibGio::g_free(text);
}

struct UriListFree {
    void operator()(GList *list) const { LibGio::g_list_free_full(list, freeText); }
};

struct TextFree {
    void operator()(gchar *text) const { freeText(text); }
};

/** What the child needs, prepared before GIO forks. */
struct ChildSetup {
    /** The folder to start in; null when the entry names its own Path. */
    const char *folder;
};

/** Runs in the started program's process before exec: only async-signal-safe calls. */
void setUpChild(gpointer data)
{
    // A session of its own: the program outlives this one, and its terminal's hang-up.
    ::setsid();
    ChildSignals::restoreDefaults();
    if (const char *folder = static_cast<const ChildSetup *>(data)->folder)
        static_cast<void>(::chdir(folder));
}

void collectPid(GDesktopAppInfo *, GPid pid, gpointer pids)
{
    static_cast<QList<qint64> *>(pids)->append(pid);
}

/** Why the kernel could not start `program`, the first word of Exec; empty when it can. GIO
 *  starts programs through its gio-launch-desktop helper, whose own failure to exec never
 *  comes back as a launch error, so what is sure to fail there is refused here. */
QString whyUnrunnable(const QString &program)
{
    const QString found = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty() || !QFileInfo(found).isExecutable())
        return QStringLiteral("cannot run ") + program + QStringLiteral(": no such program is installed");
    QFile file(found);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(256);
    if (!head.startsWith("#!"))
        return {};
    // "#!/usr/bin/env python3 -u": the first word after the mark is the program the kernel runs.
    const QString interpreter = QFile::decodeName(head.mid(2, head.indexOf('\n') - 2).simplified().split(' ').value(0));
    if (!QFileInfo(interpreter).isExecutable())
        return QStringLiteral("cannot run ") + found + QStringLiteral(": its interpreter ") + interpreter
            + QStringLiteral(" is missing");
    return {};
}

[[noreturn]] void fail(const QString &action, GError *error)
{
    const QString message = QString::fromUtf8(error->message);
    LibGio::g_error_free(error);
    throw GioError(action, message);
}

} // namespace

namespace DesktopEntryLauncher {

QList<qint64> open(const QString &entryPath, const QStringList &files)
{
    const QString action = QStringLiteral("Could not open ") + entryPath;
    const std::unique_ptr<GDesktopAppInfo, ObjectUnref> info(
        LibGio::g_desktop_app_info_new_from_filename(QFile::encodeName(entryPath).constData()));
    if (!info)
        throw GioError(action, QStringLiteral("not an application entry that can be started here "
                                              "(missing, unreadable, hidden, or its TryExec is not installed)"));

    const std::unique_ptr<gchar, TextFree> exec(LibGio::g_desktop_app_info_get_string(info.get(), "Exec"));
    const QString program = DesktopEntryFormat::execArguments(QString::fromUtf8(exec.get())).value(0);
    if (const QString problem = whyUnrunnable(program); !problem.isEmpty())
        throw GioError(action, problem);

    std::unique_ptr<GList, UriListFree> uris;
    for (const QString &file : files) {
        GError *error = nullptr;
        gchar *uri = LibGio::g_filename_to_uri(QFile::encodeName(file).constData(), nullptr, &error);
        if (uri == nullptr)
            fail(action, error);
        uris.reset(LibGio::g_list_append(uris.release(), uri));
    }

    const std::unique_ptr<GAppLaunchContext, ObjectUnref> context(LibGio::g_app_launch_context_new());
    if (const QByteArray display = qgetenv("DISPLAY"); !display.isEmpty())
        LibGio::g_app_launch_context_setenv(context.get(), "DISPLAY", display.constData());
    // Our own start's notification is over; the program must not claim it as its own.
    LibGio::g_app_launch_context_unsetenv(context.get(), "DESKTOP_STARTUP_ID");
    LibGio::g_app_launch_context_unsetenv(context.get(), "XDG_ACTIVATION_TOKEN");

    const std::unique_ptr<gchar, TextFree> ownFolder(LibGio::g_desktop_app_info_get_string(info.get(), "Path"));
    const QByteArray home = QFile::encodeName(Folders::home());
    ChildSetup setup{ownFolder && *ownFolder.get() != '\0' ? nullptr : home.constData()};

    QList<qint64> pids;
    GError *error = nullptr;
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    if (!LibGio::g_desktop_app_info_launch_uris_as_manager(info.get(), uris.get(), context.get(), flags, setUpChild,
                                                            &setup, collectPid, &pids, &error))
        fail(action, error);
    return pids;
}

} // namespace DesktopEntryLauncher
