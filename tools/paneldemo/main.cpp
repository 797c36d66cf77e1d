// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the stack panel for a throwaway stack of sample apps, to look at it under a real or
// virtual display. A development aid, not part of the product.
#include "model/stackidentity.h"
#include "model/stackstore.h"
#include "panel/panelselection.h"
#include "platform/screenplane.h"
#include "support/testhome.h"
#include "ui/sampleapps.h"
#include "ui/stackpanel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

// Fills a stack store in a temporary home with sample apps, as the options ask, and shows the
// stack panel over it. The options are checked before the home is made, and the store is fully
// configured before the panel is built on it. The panel's actions print a line instead of
// launching or adding anything. The event loop runs until the panel is hidden or, with
// --screenshot, until its picture has been saved; a failed save gives status 1.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the stack panel for a stack of sample apps."));
    parser.addHelpOption();
    const QCommandLineOption layout(QStringLiteral("layout"), QStringLiteral("grid, list or fan."),
                                    QStringLiteral("layout"), QStringLiteral("grid"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("small, medium or large."),
                                  QStringLiteral("size"), QStringLiteral("medium"));
    const QCommandLineOption noLabels(QStringLiteral("no-labels"), QStringLiteral("Hide the names in the grid."));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("How many apps."), QStringLiteral("n"),
                                   QStringLiteral("8"));
    const QCommandLineOption columns(QStringLiteral("columns"), QStringLiteral("Grid columns."), QStringLiteral("n"),
                                     QStringLiteral("4"));
    const QCommandLineOption anchorX(QStringLiteral("anchor-x"),
                                     QStringLiteral("Where the Dock was clicked, from the screen's left edge."),
                                     QStringLiteral("x"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the panel as PNG once it has opened, then quit."),
                                        QStringLiteral("file"));
    parser.addOptions({layout, size, noLabels, count, columns, anchorX, screenshot});
    // Handles --help and unknown options by itself and ends the program for them, so the code
    // below sees only options declared above.
    parser.process(app);

    const auto chosenLayout = StackLayouts::fromRaw(parser.value(layout));
    const auto chosenSize = IconSizes::fromRaw(parser.value(size));
    if (!chosenLayout || !chosenSize) {
        std::fputs("paneldemo: unknown layout or size\n", stderr);
        return 2;
    }

    // Declared before the store and the panel so that it is destroyed after them: its destructor
    // removes the folder they work in.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fputs("paneldemo: cannot make a temporary home\n", stderr);
        return 1;
    }
    // Has to come before the store is created, so that the store starts out in the temporary home.
    useTestHome(home.path());
    StackStore store(StackIdentity::identifierPrefix + QStringLiteral(".paneldemo"));
    // toInt() gives 0 for text that isn't a number, so "--count many" asks for no apps.
    store.add(SampleApps::makeMany(home.path() + QStringLiteral("/Applications"), parser.value(count).toInt()));
    store.setLayout(*chosenLayout);
    store.setIconSize(*chosenSize);
    store.setShowLabels(!parser.isSet(noLabels));
    store.setGridColumns(parser.value(columns).toInt());

    QTextStream out(stdout);
    StackActions actions;
    // The actions hold a reference to out, which is declared before the panel and so outlives it.
    // Qt::endl flushes, so each line appears at once.
    actions.launch = [&out](const StackEntry &entry) { out << "launch " << entry.name << Qt::endl; };
    actions.addViaDialog = [&out] { out << "add apps" << Qt::endl; };
    StackPanel panel(store, actions);
    panel.setOnVisibilityChanged([](bool visible) {
        if (!visible)
            QCoreApplication::quit();
    });

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Without --anchor-x the click is placed mid-screen. QRect's edges are inclusive: a 1920 by
    // 1080 screen at the origin gives x 959 and bottom 1079.
    const double x = parser.isSet(anchorX) ? parser.value(anchorX).toDouble() : screen.center().x();
    panel.show(ScreenPlane::current().toProgram(QPointF(x, screen.bottom())));

    if (parser.isSet(screenshot)) {
        // The delay lets the panel open before it is grabbed. The lambda may capture by reference
        // because exec() below keeps this scope alive while it runs.
        QTimer::singleShot(500, &panel, [&] {
            const bool saved = panel.grab().save(parser.value(screenshot));
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    // Returns 0 after the quit() on hiding, or the status passed to exit() by the screenshot.
    return app.exec();
}
