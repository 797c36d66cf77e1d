// SPDX-License-Identifier: GPL-3.0-or-later
#include "sampleapps.h"

#include "platform/icnsfile.h"
#include "support/bundlefixture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QVariantMap>

namespace {
// Makes sample applications on disk, with icons painted at run time. iconPng() paints the name's
// initial on a rounded gradient square; make() packs two sizes of it into a bundle's .icns, and
// makeEntry() writes one as a PNG beside a desktop entry. makeMany() calls make() with a new name
// and hue each time, while makeSleeper() fills a bundle with a real executable. The files are
// written through BundleFixture.
const QStringList names{
    QStringLiteral("Calendar"),  QStringLiteral("Mail"),     QStringLiteral("Notes"),     QStringLiteral("Photos"),
    QStringLiteral("Music"),     QStringLiteral("Maps"),     QStringLiteral("Terminal"),  QStringLiteral("Preview"),
    QStringLiteral("Calculator"), QStringLiteral("Weather"), QStringLiteral("Reminders"), QStringLiteral("Podcasts"),
    QStringLiteral("Contacts"),  QStringLiteral("Font Book"), QStringLiteral("Screenshot Studio"),
    QStringLiteral("Very Long Application Name For Testing"),
};

QByteArray iconPng(const QString &name, const QColor &color, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 128 pixels the inset is 10.24, which leaves a body 107.52 wide with a corner radius of
    // about 24.2.
    const double inset = pixels * 0.08;
    const QRectF body(inset, inset, pixels - 2 * inset, pixels - 2 * inset);
    QLinearGradient gradient(body.topLeft(), body.bottomLeft());
    gradient.setColorAt(0, color.lighter(125));
    gradient.setColorAt(1, color.darker(115));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(body, body.width() * 0.225, body.width() * 0.225);
    QFont font;
    font.setPixelSize(pixels / 2);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(body, Qt::AlignCenter, name.left(1));
    // Painting has to be finished before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file suffix to tell the format from, so it is named.
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

namespace SampleApps {

QString make(const QString &path, const QColor &color)
{
    const QString bundle = BundleFixture::make(path, {{QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon")}});
    // Takes the last path component and drops the four characters of ".app": "/tmp/Mail.app" gives
    // "Mail". The path must end in that suffix.
    const QString name = path.section(QLatin1Char('/'), -1).chopped(4);
    BundleFixture::writeFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"),
                             IcnsFile::encode({{"ic07", iconPng(name, color, 128)},
                                               {"ic08", iconPng(name, color, 256)}}));
    return bundle;
}

QString makeEntry(const QString &applications, const QString &id, const QString &name, const QColor &color)
{
    const QString entry = applications + QLatin1Char('/') + id;
    // Drops the eight characters of ".desktop", so "mail.desktop" gets "mail.png"; the id must end
    // in that suffix.
    const QString icon = entry.chopped(8) + QStringLiteral(".png");
    BundleFixture::writeFile(icon, iconPng(name, color, 256));
    // One arg() call fills both places in a single pass, so a "%2" inside the name is not
    // replaced.
    BundleFixture::writeFile(entry, QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\nIcon=%2\n")
                                        .arg(name, icon)
                                        .toUtf8());
    return entry;
}

QStringList makeMany(const QString &folder, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString base = names[i % names.size()];
        // The first 16 apps get plain names; index 16 becomes "Calendar 2" and index 32 "Calendar
        // 3", so no two bundles share a path.
        const QString name = i < names.size() ? base : QStringLiteral("%1 %2").arg(base).arg(i / names.size() + 1);
        // Steps of 47 degrees keep neighbours apart: index 7 has hue 329, index 8 wraps round to
        // 16.
        const QColor color = QColor::fromHsv((i * 47) % 360, 170, 215);
        paths.append(make(folder + QLatin1Char('/') + name + QStringLiteral(".app"), color));
    }
    return paths;
}

QString makeSleeper(const QString &path)
{
    return BundleFixture::make(path, {}, BundleFixture::readFile(QStringLiteral("/bin/sleep")));
}

} // namespace SampleApps
