// SPDX-License-Identifier: GPL-3.0-or-later
// Writes pictures of the welcome, about and stack editor windows, as the application shows
// them, for a throwaway home with sample apps. A development aid, not part of the product:
//   umbel-window-screenshots <folder> [suffix]
// Run it under the display and scale factor the pictures are for; the suffix ("@2x") goes
// before ".png".
#include "model/stackidentity.h"
#include "model/stackstore.h"
#include "model/updatestatusmodel.h"
#include "platform/paths.h"
#include "support/testhome.h"
#include "ui/aboutwindow.h"
#include "ui/fixedsizewindow.h"
#include "ui/sampleapps.h"
#include "ui/stackeditorwindow.h"
#include "ui/welcomewindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

bool save(QWidget &window, const QString &file)
{
    // The window manager needs a moment to map it; what is saved is the window's own content.
    if (!QTest::qWaitForWindowExposed(&window, 10000))
        std::fprintf(stderr, "windowscreenshots: %s was not shown; saving it anyway\n", qPrintable(file));
    QTest::qWait(200);
    const QPixmap picture = window.grab();
    if (picture.isNull() || !picture.save(file)) {
        std::fprintf(stderr, "windowscreenshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("usage: umbel-window-screenshots <folder> [suffix]\n", stderr);
        return 2;
    }
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fputs("windowscreenshots: cannot make a temporary home\n", stderr);
        return 1;
    }
    const QString folder = QDir(QFile::decodeName(argv[1])).absolutePath();
    const QString suffix = argc == 3 ? QFile::decodeName(argv[2]) : QString();
    useTestHome(home.path());
    qputenv("XDG_DATA_DIRS", QFile::encodeName(home.path() + QStringLiteral("/share")));
    QApplication app(argc, argv);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "windowscreenshots: cannot make %s\n", qPrintable(folder));
        return 1;
    }
    const QString applications = home.path() + QStringLiteral("/.local/share/applications");
    SampleApps::makeEntry(applications, QStringLiteral("firefox-esr.desktop"), QStringLiteral("Browser"), QColor(0xf0, 0x7a, 0x2c));
    SampleApps::makeEntry(applications, QStringLiteral("thunderbird.desktop"), QStringLiteral("Mail"), QColor(0x2f, 0x80, 0xed));
    SampleApps::makeEntry(applications, QStringLiteral("org.gnome.TextEditor.desktop"), QStringLiteral("Notes"), QColor(0xf2, 0xc1, 0x2e));

    WelcomeWindow welcome;
    welcome.present(StackIdentity{QStringLiteral("Work"), QStringLiteral("#3B82F6")}, {});
    bool all = save(*welcome.window(), folder + QStringLiteral("/welcome") + suffix + QStringLiteral(".png"));
    welcome.window()->hide();

    // A base app that checked today, with automatic checks on.
    UpdateRecords records;
    records.baseApp = UpdateRecords::BaseApp::found;
    records.status = UpdateStatus{QDateTime::currentDateTime(), UpdateStatus::Result::ok, std::nullopt, std::nullopt};
    UpdateStatusModel updates({{}, [] { return true; }, {}, [records] { return records; }});
    AboutWindow about(updates);
    about.present({});
    all = save(*about.window(), folder + QStringLiteral("/about") + suffix + QStringLiteral(".png")) && all;
    about.window()->hide();

    // A new stack drawn from four sample apps, its name being typed.
    QList<QImage> icons;
    for (const QString &sample : SampleApps::makeMany(Paths::join(home.path(), QStringLiteral("Apps")), 4))
        icons.append(StackStore::icon(sample));
    StackEditorWindow editor;
    editor.present(EditorMode::create(), {QString(), QStringLiteral("#3B82F6")}, icons, {.pinned = false, .running = true},
                   [](StackEditorForm::Submission) -> QCoro::Task<> { co_return; });
    if (auto *name = editor.window()->findChild<QLineEdit *>()) {
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Games"));
    }
    all = save(*editor.window(), folder + QStringLiteral("/editor") + suffix + QStringLiteral(".png")) && all;
    return all ? 0 : 1;
}
