// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the product mark into an .icns file at build time:
//   umbel-brand-icon <output.icns>
// Exit codes: 0 done, 1 rendering or writing failed, 2 the command line is wrong.
#include "bundles/iconrenderer.h"
#include "platform/icnsfile.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

int complain(const QString &message, int code)
{
    std::fprintf(stderr, "umbel-brand-icon: %s\n", message.toLocal8Bit().constData());
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return complain(QStringLiteral("usage: umbel-brand-icon <output.icns>"), 2);
    const QString output = QFile::decodeName(argv[1]);

    QList<IcnsFile::Element> elements;
    for (const IcnsFile::IconsetImage &image : IcnsFile::iconsetImages()) {
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !IconRenderer::brandImage(image.pixels).save(&buffer, "PNG"))
            return complain(QStringLiteral("cannot render ") + image.fileName, 1);
        elements.append({image.type, png});
    }
    const QByteArray bytes = IcnsFile::encode(elements);
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return complain(output + QStringLiteral(": ") + file.errorString(), 1);
    return 0;
}
