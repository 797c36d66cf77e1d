// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/bundleinfo.h"
#include "model/runningapps.h"
#include "model/stackidentity.h"
#include "platform/applicationbundle.h"
#include "platform/applicationentry.h"
#include "platform/desktopid.h"
#include "platform/processtable.h"
#include "support/desktopsession.h"
#include "e2e/plankdesktoptest.h"
#include "support/desktoptrash.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

/** The stack windows on a desktop with the real Plank, driven with the keyboard as a user
 *  drives them: the manager opened from the Dock menu, a stack made, edited and deleted in it. */
class StackWindowsTest : public PlankDesktopTest {
protected:
    void TearDown() override
    {
        // The bus and the manager started the stacks; they end before the desktop does.
        const auto ours = [&] {
            QList<RunningApplication> found;
            for (const RunningApplication &app : RunningApps::live()) {
                if (app.bundlePath.startsWith(home()))
                    found.append(app);
            }
            return found;
        };
        for (const RunningApplication &app : ours())
            ProcessTable::terminate(app.pid);
        EXPECT_TRUE(DesktopSession::waitFor([&] { return ours().isEmpty(); })) << "the stacks end on SIGTERM";
        PlankDesktopTest::TearDown();
    }

    /** What Plank does when the user picks one of the launcher's own menu items: the entry is
     *  DBusActivatable, so GIO's launch of the action is this call, which starts the stack
     *  through the bus when it does not run. */
    static void chooseFromDockMenu(const QString &desktopId, const QString &action)
    {
        DesktopSession::gdbus({QStringLiteral("--dest"), desktopId, QStringLiteral("--object-path"), DesktopId::objectPath(desktopId),
               QStringLiteral("--method"), QStringLiteral("org.freedesktop.Application.ActivateAction"), action,
               QStringLiteral("[]"), QStringLiteral("{}")});
    }

    /** The visible window with exactly this title, once it shows; empty otherwise. */
    QString windowTitled(const QString &title) const
    {
        QString window;
        DesktopSession::waitFor([&] {
            window = session->xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                       QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')})
                         .section(u'\n', 0, 0);
            return !window.isEmpty();
        });
        return window;
    }
    bool shows(const QString &title) const
    {
        return !session
                    ->xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                               QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')})
                    .isEmpty();
    }
    /** Brings the window forward as a click on it would, and waits until it has the keyboard. */
    bool focus(const QString &window) const
    {
        return DesktopSession::waitFor([&] {
            session->xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
            return session->xdotool({QStringLiteral("getactivewindow")}) == window;
        });
    }
    void keys(const QStringList &names) const
    {
        session->xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + names);
    }
    void type(const QString &text) const
    {
        session->xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    }
    /** Saves the screen where the README's pictures are made, when asked to. */
    void keepScreenshot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("UMBEL_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            session->screenshot().save(folder + QLatin1Char('/') + name);
    }

    /** The stacks folder's bundles by name. */
    static QStringList stacksOnDisk()
    {
        return QDir(StackIdentity::stacksFolder()).entryList({QStringLiteral("*.app")}, QDir::Dirs, QDir::Name);
    }
    /** The name and colour its Info.plist holds, as "Name #RRGGBB". */
    static QString identityOf(const QString &bundle)
    {
        const StackIdentity identity = StackIdentity::fromInfo(BundleInfo::read(bundle).value_or(QVariantMap()));
        return identity.name + QLatin1Char(' ') + identity.colorHex;
    }
    static QString nameInEntry(const QString &desktopId)
    {
        const auto fields = ApplicationEntry(desktopId).read();
        return fields ? fields->name : QString();
    }

};

TEST_F(StackWindowsTest, AStackIsMadeEditedAndDeletedInTheManagerOpenedFromTheDock)
{
    // The stack the user works from, kept in the dock; named to come before the new one.
    const ProcessResult made = runUmbel({QStringLiteral("--new-stack"), QStringLiteral("Desk")});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString desk = DesktopId::fromBundleIdentifier(ApplicationBundle::identifier(QString::fromUtf8(made.out).trimmed()));
    DesktopSession::plank(QStringLiteral("Add"), {entryURI(desk)});
    ASSERT_TRUE(DesktopSession::waitFor([&] { return inPlank(desk); }));

    chooseFromDockMenu(desk, QStringLiteral("manage-stacks"));
    const QString manager = windowTitled(QStringLiteral("Umbels"));
    ASSERT_FALSE(manager.isEmpty()) << "the manager opens";

    // "New Stack" has the focus; the editor opens with it on the name.
    ASSERT_TRUE(focus(manager));
    keys({QStringLiteral("Return")});
    const QString creator = windowTitled(QStringLiteral("New Stack"));
    ASSERT_FALSE(creator.isEmpty()) << "the editor opens";
    ASSERT_TRUE(focus(creator));
    type(QStringLiteral("Games"));
    // The second swatch is blue; "Keep in Dock" stays on.
    keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
    keepScreenshot(QStringLiteral("editor.png"));
    keys({QStringLiteral("Return")});
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !shows(QStringLiteral("New Stack")); })) << "the editor closes";

    const QString games = StackIdentity::stacksFolder() + QStringLiteral("/Games.app");
    EXPECT_TRUE(DesktopSession::waitFor([&] { return identityOf(games) == QStringLiteral("Games #3B82F6"); }))
        << identityOf(games).toStdString() << " in " << stacksOnDisk().join(u' ').toStdString();
    const QString gamesId = DesktopId::fromBundleIdentifier(ApplicationBundle::identifier(games));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return inPlank(gamesId); })) << "Plank keeps the new stack";
    keepScreenshot(QStringLiteral("manager-with-games.png"));

    // Back in the manager, "New Stack" still has the focus: back past the welcome link and
    // the last row's (Games') Delete to its Edit.
    ASSERT_TRUE(focus(manager));
    keys({QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("Return")});
    const QString editor = windowTitled(QStringLiteral("Edit Stack"));
    ASSERT_FALSE(editor.isEmpty()) << "the editor opens for Games";
    ASSERT_TRUE(focus(editor));
    keys({QStringLiteral("ctrl+a")});
    type(QStringLiteral("Play"));
    // The seventh swatch is red.
    keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
          QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
    keepScreenshot(QStringLiteral("editor-edit.png"));
    keys({QStringLiteral("Return")});
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !shows(QStringLiteral("Edit Stack")); })) << "the editor closes";

    const QString play = StackIdentity::stacksFolder() + QStringLiteral("/Play.app");
    // The bundle is renamed first and rewritten after.
    EXPECT_TRUE(DesktopSession::waitFor([&] { return identityOf(play) == QStringLiteral("Play #EF4444"); }))
        << identityOf(play).toStdString() << " in " << stacksOnDisk().join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(games));
    EXPECT_TRUE(inPlank(gamesId)) << "Plank keeps the renamed stack";
    EXPECT_TRUE(DesktopSession::waitFor([&] { return nameInEntry(gamesId) == QStringLiteral("Play"); }))
        << nameInEntry(gamesId).toStdString();
    keepScreenshot(QStringLiteral("manager-with-play.png"));

    // The renamed stack kept its row, and the row its focus: Return edits Play again.
    ASSERT_TRUE(focus(manager));
    keys({QStringLiteral("Return")});
    const QString again = windowTitled(QStringLiteral("Edit Stack"));
    ASSERT_FALSE(again.isEmpty()) << "the focus stayed on the renamed row's Edit";
    ASSERT_TRUE(focus(again));
    keys({QStringLiteral("Escape")});
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !shows(QStringLiteral("Edit Stack")); })) << "Escape closes it";

    // Delete comes after Edit; the confirmation offers to remove the Dock icon too.
    ASSERT_TRUE(focus(manager));
    keys({QStringLiteral("Tab"), QStringLiteral("Return")});
    const QString confirmation = windowTitled(QStringLiteral("Delete \u201CPlay\u201D?"));
    ASSERT_FALSE(confirmation.isEmpty()) << "the manager asks first";
    ASSERT_TRUE(focus(confirmation));
    keepScreenshot(QStringLiteral("delete-confirmation.png"));
    // From "Cancel", the default, Tab goes round to the first choice.
    keys({QStringLiteral("Tab"), QStringLiteral("Return")});
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !QFileInfo::exists(play); })) << stacksOnDisk().join(u' ').toStdString();
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !inPlank(gamesId); })) << "Plank lets go of it";
    EXPECT_TRUE(inPlank(desk));
    ASSERT_TRUE(DesktopTrash::toolWorks()) << "gio trash reads the Trash";
    const QList<DesktopTrash::Item> trashed{{QStringLiteral("Play.app"), play}};
    EXPECT_EQ(DesktopTrash::toolList(), trashed);
}

} // namespace
