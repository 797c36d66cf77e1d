// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a picture of the window for adding apps, listing this machine's installed
// applications, with the second one selected. A development aid, not part of the product:
//   umbel-chooser-screenshot <file.png> [<desktop id shown as already in the stack>...]
#include "model/applicationchoices.h"
#include "model/installedapps.h"
#include "ui/applicationchooser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>

namespace {

constexpr int patienceMs = 10000;

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().sliced(1);
    if (arguments.isEmpty()) {
        std::fputs("usage: umbel-chooser-screenshot <file.png> [<desktop id in the stack>...]\n", stderr);
        return 2;
    }
    const QStringList inStack = arguments.sliced(1);
    ApplicationChooser chooser(InstalledApps::list(), {inStack.cbegin(), inStack.cend()}, QDir::homePath());
    chooser.show();
    if (!QTest::qWaitForWindowExposed(&chooser, patienceMs))
        return 1;
    auto *list = chooser.findChild<QAbstractItemView *>();
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    const auto *choices = chooser.findChild<ApplicationChoices *>();
    // The icons come in a few at a time once the list has asked for them.
    const bool iconsShown = QTest::qWaitFor(
        [&] {
            for (int row = 0; row < choices->rowCount(); ++row) {
                if (list->visualRect(list->model()->index(row, 0)).intersects(list->viewport()->rect())
                    && !choices->hasIcon(row))
                    return false;
            }
            return true;
        },
        patienceMs);
    if (!iconsShown)
        std::fputs("some icons were still loading\n", stderr);
    if (!chooser.grab().save(arguments.front())) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(arguments.front()));
        return 1;
    }
    return 0;
}
