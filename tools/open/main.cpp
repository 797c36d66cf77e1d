// SPDX-License-Identifier: GPL-3.0-or-later
// Opens an application bundle the way the desktop does, for scripts that restart a stack:
//   open [-g] <bundle> [--args <argument>...]
// -g (stay in the background) is accepted for the callers' sake: on Linux a started program
// comes forward only when it chooses to, and a quiet start chooses not to.
// Exit codes: 0 started, 1 the bundle could not be started, 2 the command line is wrong.
#include "platform/applicationlauncher.h"
#include "platform/error.h"

#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

int complain(const QString &message, int code)
{
    std::fprintf(stderr, "open: %s\n", message.toLocal8Bit().constData());
    if (code == 2)
        std::fputs("usage: open [-g] <bundle> [--args <argument>...]\n", stderr);
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    const qsizetype argsAt = arguments.indexOf(QStringLiteral("--args"));
    const QStringList forProgram = argsAt < 0 ? QStringList() : arguments.mid(argsAt + 1);
    QStringList own = argsAt < 0 ? arguments : arguments.first(argsAt);
    own.removeAll(QStringLiteral("-g"));
    if (own.size() != 1 || own.first().startsWith(QLatin1Char('-')))
        return complain(own.isEmpty() ? QStringLiteral("no bundle given") : QStringLiteral("unexpected argument ") + own.last(), 2);
    try {
        ApplicationLauncher::open(own.first(), forProgram);
    } catch (const Error &error) {
        return complain(error.description(), 1);
    }
    return 0;
}
