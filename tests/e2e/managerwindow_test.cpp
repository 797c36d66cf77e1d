// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/desktoppresence.h"
#include "model/runningapps.h"
#include "model/stacklayout.h"
#include "model/stackstore.h"
#include "platform/applicationbundle.h"
#include "platform/applicationentry.h"
#include "platform/desktopid.h"
#include "platform/paths.h"
#include "platform/plankdockitems.h"
#include "platform/processtable.h"
#include "platform/runningapplicationsobserver.h"
#include "stackprocess.h"
#include "support/bundlefixture.h"
#include "support/desktopsession.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"
#include "ui/sampleapps.h"

#include <QHash>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

/** The manager of a running stack on a desktop of its own, as the user sees and drives it:
 *  at the scale factor given, with the base app installed and a few stacks beside it. */
class ManagerWindowTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        session.emplace();
        ASSERT_TRUE(session->ready()) << session->problem().toStdString();
        base = path(QStringLiteral("Applications/Umbel.app"));
        ASSERT_TRUE(BundleFixture::copyTree(buildBundle(), base));
        base = Paths::canonical(base);
        const QStringList apps = SampleApps::makeMany(path(QStringLiteral("Apps")), 7);
        work = newStack(QStringLiteral("Work"), apps.mid(0, 4), StackLayout::grid);
        games = newStack(QStringLiteral("Games"), apps, StackLayout::fan);
        tools = newStack(QStringLiteral("Tools"), apps.mid(4, 1), StackLayout::list);
        // Tools is kept in the desktop's dock.
        const QString toolsId = DesktopId::fromBundleIdentifier(ApplicationBundle::identifier(tools));
        ASSERT_TRUE(DesktopPresence::write(tools, DesktopPresence::Icon::fromBundle));
        PlankDockItems::write(QStringLiteral("dock1"), toolsId, ApplicationEntry(toolsId).path());
    }
    void TearDown() override
    {
        stack.reset();
        // Stacks the manager started are no children of the test.
        for (const QString &bundle : {base, games, tools}) {
            if (const auto app = RunningApps::app(bundle))
                ProcessTable::terminate(app->pid);
        }
        DesktopSession::waitFor([&] {
            RunningApplicationsObserver::shared().rescanNow();
            return !RunningApps::app(base) && !RunningApps::app(games) && !RunningApps::app(tools);
        });
        session.reset();
        TestHome::TearDown();
    }

    QString newStack(const QString &name, const QStringList &apps, StackLayout layout)
    {
        const ProcessResult made = runUmbel({QStringLiteral("--new-stack"), name});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        const QString bundle = Paths::canonical(QString::fromUtf8(made.out).trimmed());
        StackStore store(ApplicationBundle::identifier(bundle));
        store.add(apps);
        store.setLayout(layout);
        return bundle;
    }

    /** Starts Work as a relaunch that restores the manager does; the manager's window. */
    QString startWithManager(double scale)
    {
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
        stack.emplace(work, QStringList{QStringLiteral("--quiet"), QStringLiteral("--restore=manager")});
        qunsetenv("QT_SCALE_FACTOR");
        QString window;
        DesktopSession::waitFor([&] {
            window = managerWindow();
            return !window.isEmpty();
        });
        return window;
    }
    QString managerWindow() const
    {
        return session->xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 QStringLiteral("^Umbels$")})
            .section(u'\n', 0, 0);
    }
    void key(const char *name) const { session->xdotool({QStringLiteral("key"), QString::fromLatin1(name)}); }
    /** The window with the window manager's frame around it, in X coordinates, as xwininfo
     *  tells: the client's place on the screen and its offset in the frame. */
    static QRect decorated(const QString &window)
    {
        QProcess info;
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        info.waitForFinished(20000);
        QHash<QString, int> values;
        for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
            const qsizetype colon = line.indexOf(u':');
            if (colon > 0)
                values.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed().toInt());
        }
        const int border = values.value(QStringLiteral("Relative upper-left X"));
        const int top = values.value(QStringLiteral("Relative upper-left Y"));
        return QRect(values.value(QStringLiteral("Absolute upper-left X")), values.value(QStringLiteral("Absolute upper-left Y")),
                     values.value(QStringLiteral("Width")), values.value(QStringLiteral("Height")))
            .adjusted(-border, -top, border, border);
    }

    std::optional<DesktopSession> session;
    std::optional<StackProcess> stack;
    QString base;
    QString work;
    QString games;
    QString tools;
};

TEST_F(ManagerWindowTest, OpensAtItsSizeForEveryScaleAndAnswersTheKeyboard)
{
    const struct {
        double scale;
        const char *screenshot;
    } cases[] = {{1, "manager.png"}, {2, "manager@2x.png"}};
    for (const auto &item : cases) {
        SCOPED_TRACE(item.scale);
        const QString window = startWithManager(item.scale);
        ASSERT_FALSE(window.isEmpty()) << stack->lines().join(u'\n').toStdString();
        const QSize pixels = QSize(600, 384) * item.scale;
        QRect frame;
        EXPECT_TRUE(DesktopSession::waitFor([&] {
            frame = session->windowFrame(window);
            return frame.size() == pixels;
        })) << frame.width() << "×" << frame.height();
        // Drawn and still: two looks at the window alike, and more than one colour in it.
        QImage shown;
        EXPECT_TRUE(DesktopSession::waitFor([&] {
            const QImage now = session->screenshot().copy(frame);
            const bool still = now == shown && now.pixel(0, 0) != now.pixel(now.width() / 2, now.height() / 2);
            shown = now;
            return still;
        }));
        if (const QString folder = qEnvironmentVariable("UMBEL_SCREENSHOT_DIR"); !folder.isEmpty()) {
            session->screenshot().copy(decorated(window)).save(folder + QLatin1Char('/') + QString::fromLatin1(item.screenshot));
        }

        // The focus starts on "New Stack"; Tab goes round to the base app's "Launch" and
        // "Edit", then to the next row's "Launch": Games.
        for (int step = 0; step < 3; ++step)
            key("Tab");
        key("Return");
        EXPECT_TRUE(DesktopSession::waitFor([&] {
            RunningApplicationsObserver::shared().rescanNow();
            return RunningApps::app(games).has_value();
        })) << stack->lines().join(u'\n').toStdString();
        EXPECT_FALSE(RunningApps::app(tools).has_value());
        EXPECT_FALSE(RunningApps::app(base).has_value());
        if (const auto app = RunningApps::app(games))
            ProcessTable::terminate(app->pid);

        key("Escape");
        EXPECT_TRUE(DesktopSession::waitFor([&] { return managerWindow().isEmpty(); })) << "Escape closes it";
        EXPECT_EQ(stack->terminate(), 0);
        stack.reset();
    }
}

} // namespace
