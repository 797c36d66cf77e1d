// SPDX-License-Identifier: GPL-3.0-or-later
// Turns an iconset folder into a PNG-based .icns file:
//   iconutil -c icns <folder>.iconset [-o <file>]
// Exit codes: 0 done, 1 the iconset or the output failed, 2 the command line is wrong.
#include "platform/filecontents.h"
#include "platform/icnsfile.h"
#include "platform/systemerror.h"
#include "platform/toolparent.h"

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

namespace {

const QString iconsetSuffix = QStringLiteral(".iconset");

struct Request {
    QString iconset;
    QString output;
};

int complain(const QString &message, int code)
{
    std::fprintf(stderr, "iconutil: %s\n", message.toLocal8Bit().constData());
    if (code == 2)
        std::fputs("usage: iconutil -c icns <folder>.iconset [-o <file>]\n", stderr);
    return code;
}

/** The request, or nullopt after explaining the mistake on standard error. */
std::optional<Request> parse(const QStringList &arguments)
{
    QString format;
    Request request;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("-c") || argument == QLatin1String("-o")) {
            if (i + 1 == arguments.size()) {
                complain(argument + QStringLiteral(" needs a value"), 2);
                return std::nullopt;
            }
            (argument == QLatin1String("-c") ? format : request.output) = arguments[++i];
        } else if (argument.startsWith(QLatin1Char('-')) || !request.iconset.isEmpty()) {
            complain(QStringLiteral("unexpected argument ") + argument, 2);
            return std::nullopt;
        } else {
            request.iconset = argument;
        }
    }
    while (request.iconset.size() > 1 && request.iconset.endsWith(QLatin1Char('/')))
        request.iconset.chop(1);
    if (format != QLatin1String("icns")) {
        complain(format.isEmpty() ? QStringLiteral("-c icns is required")
                                  : QStringLiteral("cannot convert to ") + format, 2);
        return std::nullopt;
    }
    if (!request.iconset.endsWith(iconsetSuffix) || request.iconset.size() == iconsetSuffix.size()) {
        complain(QStringLiteral("the input must be a folder named <name>.iconset"), 2);
        return std::nullopt;
    }
    if (request.output.isEmpty())
        request.output = request.iconset.chopped(iconsetSuffix.size()) + QStringLiteral(".icns");
    return request;
}

} // namespace

int main(int argc, char **argv)
{
    ToolParent::endWithParent();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    const std::optional<Request> request = parse(arguments);
    if (!request)
        return 2;

    QByteArray bytes;
    try {
        bytes = IcnsFile::encode(IcnsFile::fromIconset(request->iconset));
    } catch (const std::exception &error) {
        return complain(request->iconset + QStringLiteral(": ") + QString::fromUtf8(error.what()), 1);
    }
    // A reader never sees half a file: the bytes land in a temporary sibling renamed over the output.
    try {
        FileContents::replace(request->output, bytes);
    } catch (const SystemError &error) {
        return complain(request->output + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error.code())), 1);
    }
    return 0;
}
