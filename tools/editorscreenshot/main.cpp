// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a picture of the stack editor making a new stack from sample apps' icons, in a
// throwaway home, at the scale the desktop runs at (QT_SCALE_FACTOR). A development aid:
//   umbel-editor-screenshot <file.png>
#include "model/stackidentity.h"
#include "model/stackstore.h"
#include "platform/paths.h"
#include "support/testhome.h"
#include "ui/sampleapps.h"
#include "ui/stackeditorwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: umbel-editor-screenshot <file.png>\n", stderr);
        return 2;
    }
    QTemporaryDir home;
    useTestHome(home.path());
    QList<QImage> icons;
    for (const QString &sample : SampleApps::makeMany(Paths::join(home.path(), QStringLiteral("Apps")), 4))
        icons.append(StackStore::icon(sample));

    StackEditorWindow editor;
    editor.present(EditorMode::create(), {QString(), QStringLiteral("#3B82F6")}, icons, true,
                   [](StackEditorForm::Submission) -> QCoro::Task<> { co_return; });
    QWidget *window = editor.window();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    QTest::qWait(200);
    if (auto *name = window->findChild<QLineEdit *>()) {
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Games"));
    }
    QTest::qWait(200);
    return window->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
