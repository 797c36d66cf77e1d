// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a picture of the stack panel in every layout, at small and large sizes, for a stack of
// sample apps in a throwaway home. A development aid, not part of the product:
//   umbel-panel-screenshots <folder>
#include "model/stackidentity.h"
#include "model/stackstore.h"
#include "panel/panelselection.h"
#include "platform/defaults.h"
#include "support/testhome.h"
#include "ui/sampleapps.h"
#include "ui/stackpanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

/** One picture: the layout, the settings and where the Dock was clicked. */
struct Shot {
    const char *name;
    StackLayout layout;
    IconSize iconSize;
    bool labels;
    int apps;
    double anchorX;
    /** Select the second app, so the selection (and the unlabelled grid's bubble) shows. */
    bool select;
};

const Shot shots[] = {
    {"grid-small", StackLayout::grid, IconSize::small, true, 7, 400, false},
    {"grid-large", StackLayout::grid, IconSize::large, true, 7, 400, true},
    {"grid-nolabels-small", StackLayout::grid, IconSize::small, false, 7, 400, true},
    {"grid-nolabels-large", StackLayout::grid, IconSize::large, false, 7, 400, true},
    {"list-small", StackLayout::list, IconSize::small, true, 6, 400, true},
    {"list-large", StackLayout::list, IconSize::large, true, 16, 400, false},
    {"fan-small", StackLayout::fan, IconSize::small, true, 6, 600, false},
    {"fan-large", StackLayout::fan, IconSize::large, true, 6, 600, true},
    {"fan-mirrored", StackLayout::fan, IconSize::medium, true, 6, 20, false},
    {"empty-small", StackLayout::grid, IconSize::small, true, 0, 400, false},
    {"empty-large", StackLayout::grid, IconSize::large, true, 0, 400, false},
};

/** The window over a light desktop-like backdrop, where a flat panel would be easy to miss. */
QImage onBackdrop(const QPixmap &window)
{
    constexpr int margin = 24;
    QImage image(window.size() / window.devicePixelRatio() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, image.width(), image.height());
    gradient.setColorAt(0, QColor(0xe4, 0xea, 0xf1));
    gradient.setColorAt(1, QColor(0xd3, 0xdc, 0xe8));
    painter.fillRect(image.rect(), gradient);
    painter.drawPixmap(margin, margin, window);
    return image;
}

bool save(const Shot &shot, const QStringList &apps, const QString &folder)
{
    StackStore store(StackIdentity::identifierPrefix + QStringLiteral(".screenshots.") +
                     QString::fromLatin1(shot.name));
    store.add(apps.mid(0, shot.apps));
    store.setLayout(shot.layout);
    store.setIconSize(shot.iconSize);
    store.setShowLabels(shot.labels);
    store.setGridColumns(4);
    StackPanel panel(store, StackActions{});
    panel.show(QPointF(shot.anchorX, 10));
    if (shot.select && shot.apps > 1)
        panel.selection().setId(store.entries()[1].id);
    QCoreApplication::processEvents();

    const QString file = folder + QLatin1Char('/') + QLatin1String(shot.name) + QStringLiteral(".png");
    const QPixmap window = panel.grab();
    if (window.isNull() || !onBackdrop(window).save(file)) {
        std::fprintf(stderr, "panelscreenshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: umbel-panel-screenshots <folder>\n", stderr);
        return 2;
    }
    // The home comes first, so that nothing the application starts looks at the real one.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fputs("panelscreenshots: cannot make a temporary home\n", stderr);
        return 1;
    }
    const QString folder = QDir(QFile::decodeName(argv[1])).absolutePath();
    useTestHome(home.path());
    // The offscreen platform's notes on what it cannot do (raise, opacity) are noise here;
    // failures are told on their own.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "panelscreenshots: cannot make %s\n", qPrintable(folder));
        return 1;
    }
    // Every picture shows the panel at rest, not a frame of its grow animation.
    Defaults(QStringLiteral("NSGlobalDomain")).setValue(QStringLiteral("reduceMotion"), true);
    const int most = std::max_element(std::begin(shots), std::end(shots),
                                      [](const Shot &a, const Shot &b) { return a.apps < b.apps; })->apps;
    const QStringList apps = SampleApps::makeMany(home.path() + QStringLiteral("/Applications"), most);
    bool all = true;
    for (const Shot &shot : shots)
        all = save(shot, apps, folder) && all;
    return all ? 0 : 1;
}
