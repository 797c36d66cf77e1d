// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appdelegate.h"

#include "bundles/bundleinfo.h"
#include "bundles/stackcatalog.h"
#include "bundles/stackcloner.h"
#include "model/cloneerror.h"
#include "model/dockpins.h"
#include "model/stackidentity.h"
#include "model/stackinfo.h"
#include "model/stacklock.h"
#include "platform/applicationentry.h"
#include "platform/paths.h"
#include "platform/processtable.h"
#include "support/capturinglog.h"
#include "support/fakeplank.h"
#include "support/heldsigning.h"
#include "support/privatebushome.h"
#include "ui/stackpanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Far beyond the start of a stack and a bundle rewrite on a slow machine.
constexpr int patienceMs = 30000;

class AppDelegateEditingTest : public PrivateBusHome {
protected:
    void TearDown() override
    {
        delegate.reset();
        // Stacks the delegate started are no children of the test: end whatever runs from here.
        for (const qint64 pid : runningHere())
            ProcessTable::forceTerminate(pid);
        EXPECT_TRUE(QTest::qWaitFor([&] { return runningHere().isEmpty(); }, patienceMs));
        PrivateBusHome::TearDown();
    }

    QList<qint64> runningHere() const
    {
        QList<qint64> pids;
        for (const auto &[pid, executable] : ProcessTable::executables()) {
            if (executable.startsWith(home() + QLatin1Char('/')))
                pids.append(pid);
        }
        return pids;
    }
    static QStringList argumentsOf(qint64 pid)
    {
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QStringList arguments;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &part : file.readAll().split('\0'))
                arguments.append(QString::fromLocal8Bit(part));
        }
        return arguments.mid(1, arguments.size() - 2);
    }

    /** The delegate of a process running from `bundle`, with its relaunches recorded. */
    AppDelegate &start(const QString &bundle)
    {
        delegate = std::make_unique<AppDelegate>(AppDelegate::Start{bundle, {}});
        EXPECT_TRUE(delegate->willFinishLaunching());
        delegate->setRelaunchStarterForTesting([this](const RelaunchHelper::Request &request) {
            relaunches.append(request);
            return true;
        });
        return *delegate;
    }
    /** Waits for the editor to have the keyboard, replaces the name and presses Return. */
    void submitName(const QString &name)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<QLineEdit *>(QApplication::focusWidget()); }, patienceMs));
        QWidget *field = QApplication::focusWidget();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
    }
    bool editorCloses() const
    {
        return QTest::qWaitFor([&] { return delegate->editorWindow() == nullptr; }, patienceMs);
    }
    /** The error sheet's text once it shows. */
    QString sheetText() const
    {
        QMessageBox *sheet = nullptr;
        if (!QTest::qWaitFor([&] { return delegate->editorWindow() && (sheet = delegate->editorWindow()->findChild<QMessageBox *>()); },
                             patienceMs))
            return {};
        return sheet->informativeText();
    }
    static QString stack(const QString &name) { return Paths::join(StackIdentity::stacksFolder(), name + QStringLiteral(".app")); }
    static QString stackName(const QString &bundle)
    {
        return BundleInfo::read(bundle).value_or(QVariantMap()).value(StackIdentity::nameKey).toString();
    }
    StackInfo listed(const QString &bundle)
    {
        delegate->catalog().reload();
        for (const StackInfo &info : delegate->catalog().stacks()) {
            if (info.path == bundle)
                return info;
        }
        ADD_FAILURE() << "not listed: " << bundle.toStdString();
        return {};
    }

    /** Runs the stack "Work" here and submits its rename to "Play" from its own editor; the
     *  rewrite then waits in its signing step. Answers the bundle as it was. */
    QString renameRunningStackHeldInSigning()
    {
        const QString work = Paths::canonical(StackCloner::create({QStringLiteral("Work"), QStringLiteral("#336699")}));
        start(work);
        signing.emplace(home());
        delegate->editStack();
        submitName(QStringLiteral("Play"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return signing->waits(); }, patienceMs));
        return work;
    }

    std::unique_ptr<AppDelegate> delegate;
    QList<RelaunchHelper::Request> relaunches;
    std::optional<HeldSigning> signing;
};

TEST_F(AppDelegateEditingTest, ANewStackIsMadeKeptInTheDockAndStartedQuietly)
{
    FakePlank plank;
    ASSERT_TRUE(plank.ready());
    AppDelegate &app = start(buildBundle());
    signing.emplace(home());
    app.newStack();
    submitName(QStringLiteral("Games"));

    // The editor and the manager's catalog answer, busy, while the new bundle is being signed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return signing->waits(); }, patienceMs));
    ASSERT_NE(delegate->editorWindow(), nullptr);
    const auto buttons = delegate->editorWindow()->findChildren<QPushButton *>();
    const auto cancel = std::find_if(buttons.cbegin(), buttons.cend(), [](const QPushButton *button) {
        return button->accessibleName() == QStringLiteral("Cancel");
    });
    ASSERT_NE(cancel, buttons.cend());
    EXPECT_FALSE((*cancel)->isEnabled());
    EXPECT_TRUE(delegate->catalog().isBusy());
    signing->release();
    ASSERT_TRUE(editorCloses());

    const QString games = Paths::canonical(stack(QStringLiteral("Games")));
    EXPECT_EQ(stackName(games), QStringLiteral("Games"));
    EXPECT_TRUE(DockPins::isPinned(games));
    EXPECT_EQ(plank.launchers(QStringLiteral("dock1")).size(), 1);
    QStringList listedPaths;
    for (const StackInfo &info : delegate->catalog().stacks())
        listedPaths.append(info.path);
    EXPECT_TRUE(listedPaths.contains(games));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runningHere().size() == 1; }, patienceMs));
    EXPECT_EQ(argumentsOf(runningHere().first()), QStringList{QStringLiteral("--quiet")});
}

// Whoever edits the running stack, it is rewritten by itself and handed to the relaunch
// helper: from the manager it comes back quietly with the manager open; renamed while a dock
// pins it, it just quits and the next click opens it under its new name.
TEST_F(AppDelegateEditingTest, EditingTheRunningStackRewritesItAndRestartsItAsTheEditAsks)
{
    struct Case {
        const char *label;
        bool fromManager;
        bool pinned;
        QStringList arguments;
    } const cases[] = {
        {"dock menu", false, false, {QStringLiteral("--refresh-dock-name")}},
        {"manager", true, false, {QStringLiteral("--quiet"), QStringLiteral("--restore=manager"), QStringLiteral("--refresh-dock-name")}},
        {"pinned", false, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        relaunches.clear();
        const QString work = Paths::canonical(StackCloner::create({QStringLiteral("Work"), QStringLiteral("#336699")}));
        std::optional<FakePlank> plank;
        if (c.pinned) {
            plank.emplace();
            ASSERT_TRUE(plank->ready());
            DockPins::pin(work);
        }
        AppDelegate &app = start(work);
        CapturingLog log;
        if (c.fromManager)
            app.editOther(listed(work));
        else
            app.editStack();
        submitName(QStringLiteral("Play"));
        ASSERT_TRUE(editorCloses());

        const QString play = stack(QStringLiteral("Play"));
        EXPECT_FALSE(QFile::exists(work));
        EXPECT_EQ(stackName(play), QStringLiteral("Play"));
        EXPECT_TRUE(StackCloner::isAdHocSigned(play));
        // Held until the process ends, so nobody takes the renamed bundle meanwhile.
        EXPECT_EQ(StackLock::tryAcquire(play), nullptr);
        if (c.pinned) {
            EXPECT_TRUE(relaunches.isEmpty());
            EXPECT_TRUE(log.lines().contains(QStringLiteral(
                "Umbel: renamed pinned stack: quitting; the Dock opens it with its new name at the next click")));
        } else {
            ASSERT_EQ(relaunches.size(), 1);
            EXPECT_EQ(relaunches.first().bundle, Paths::canonical(play));
            EXPECT_EQ(relaunches.first().arguments, c.arguments);
            EXPECT_FALSE(relaunches.first().background);
        }
        delegate.reset();
        ASSERT_TRUE(Paths::removeRecursively(play));
    }
}

// The rewrite runs off the main thread: the editor shows it busy, and a Dock click meanwhile
// opens no panel over a bundle that is halfway changed.
TEST_F(AppDelegateEditingTest, TheRunningStackAnswersWhileItRewritesItselfButOpensNoPanel)
{
    renameRunningStackHeldInSigning();
    AppDelegate &app = *delegate;
    EXPECT_TRUE(app.bundleFrozen());
    app.dockTileClicked();
    EXPECT_FALSE(app.panel()->isVisible());
    EXPECT_NE(app.editorWindow(), nullptr);
    signing->release();
    ASSERT_TRUE(editorCloses());
    ASSERT_EQ(relaunches.size(), 1);
    EXPECT_EQ(relaunches.first().bundle, Paths::canonical(stack(QStringLiteral("Play"))));
}

// The rename went through, the rest failed, and the old name was taken meanwhile, so the stack
// cannot go back: the user is told, the stack answers no more clicks and restarts quietly from
// its new place.
TEST_F(AppDelegateEditingTest, AnEditThatOnlyRenamedTheRunningStackSaysSoAndRestartsFromTheNewName)
{
    const QString work = renameRunningStackHeldInSigning();
    ASSERT_TRUE(QDir().mkdir(work));

    // The alert is modal: it is read and dismissed from a timer, which runs inside its loop.
    QString alert;
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            alert = box->informativeText();
            box->accept();
        }
    });
    dismiss.start(20);
    signing->refuse();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !relaunches.isEmpty(); }, patienceMs));

    EXPECT_TRUE(alert.endsWith(QStringLiteral(" It restarts now.")));
    EXPECT_TRUE(delegate->bundleFrozen());
    const QString play = Paths::canonical(stack(QStringLiteral("Play")));
    EXPECT_TRUE(QFile::exists(play + QStringLiteral("/Contents/Info.plist")));
    ASSERT_EQ(relaunches.size(), 1);
    EXPECT_EQ(relaunches.first().bundle, play);
    EXPECT_EQ(relaunches.first().arguments, QStringList{QStringLiteral("--quiet")});
    EXPECT_TRUE(relaunches.first().background);
}

TEST_F(AppDelegateEditingTest, ABusyStackIsLeftAsItIsAndTheEditorSaysSo)
{
    const QString work = Paths::canonical(StackCloner::create({QStringLiteral("Work"), QStringLiteral("#336699")}));
    start(work).editStack();
    const auto updater = StackLock::tryAcquire(work);
    ASSERT_TRUE(updater);
    submitName(QStringLiteral("Play"));
    EXPECT_EQ(sheetText(), CloneError::tool(QStringLiteral("Editing the stack"), QStringLiteral("it is busy; try again")).description());
    EXPECT_EQ(stackName(work), QStringLiteral("Work"));
    EXPECT_FALSE(QFile::exists(stack(QStringLiteral("Play"))));
    EXPECT_TRUE(relaunches.isEmpty());
    EXPECT_FALSE(delegate->bundleFrozen());
}

TEST_F(AppDelegateEditingTest, AStackThatVanishedWhileItsEditorWasOpenIsReportedPlainly)
{
    const QString work = Paths::canonical(StackCloner::create({QStringLiteral("Work"), QStringLiteral("#336699")}));
    AppDelegate &app = start(buildBundle());
    app.editOther(listed(work));
    ASSERT_TRUE(Paths::removeRecursively(work));
    submitName(QStringLiteral("Play"));
    EXPECT_EQ(sheetText(), CloneError::tool(QStringLiteral("Editing the stack"),
                                            QStringLiteral("it is no longer there; it was moved or deleted"))
                               .description());
    EXPECT_FALSE(QFile::exists(stack(QStringLiteral("Play"))));
}

} // namespace
