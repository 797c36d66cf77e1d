// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/stackcatalog.h"
#include "model/dockpins.h"
#include "model/stackstore.h"
#include "platform/applicationbundle.h"
#include "platform/applicationentry.h"
#include "platform/desktopid.h"
#include "e2e/plankdesktoptest.h"
#include "support/desktopsession.h"
#include "support/taskfailure.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"
#include "ui/sampleapps.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

/** Where a dock item's hover label goes, as Plank answers it; nothing while it has none. */
struct Hover {
    QPoint point;
    int edge = 0;
};

/** A stack kept in the user's real dock, driven as the user drives it: clicks on its icon in
 *  Plank, edits from the command line, and deletion in the program. */
class PlankTest : public PlankDesktopTest {
protected:
    void TearDown() override
    {
        // The bus started the stacks for the dock; they end before the bus does.
        for (const QString &id : std::as_const(started))
            endStack(id);
        PlankDesktopTest::TearDown();
    }

    /** Makes a stack with the command line; its bundle. */
    QString newStack(const QString &name)
    {
        const ProcessResult made = runUmbel({QStringLiteral("--new-stack"), name});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        const QString bundle = QString::fromUtf8(made.out).trimmed();
        started.append(DesktopId::fromBundleIdentifier(ApplicationBundle::identifier(bundle)));
        return bundle;
    }

    /** Plank's answer once two in a row agree: the dock may still be sliding in. */
    static std::optional<Hover> hover(const QString &desktopId)
    {
        static const QRegularExpression answer(QStringLiteral("^\\((-?\\d+), (-?\\d+), (\\d+), true\\)"));
        std::optional<Hover> found;
        QString last;
        DesktopSession::waitFor([&] {
            const QString now = DesktopSession::plank(QStringLiteral("GetHoverPosition"), {entryURI(desktopId)}).trimmed();
            const QRegularExpressionMatch match = answer.match(now);
            if (match.hasMatch() && now == last)
                found = Hover{{match.captured(1).toInt(), match.captured(2).toInt()}, match.captured(3).toInt()};
            last = now;
            return found.has_value();
        });
        return found;
    }
    /** The icon's centre: Plank puts the hover label just above it. */
    QPoint iconOf(const Hover &hover) const { return {hover.point.x(), session->dockWindow().center().y()}; }
    void clickAt(const QPoint &point)
    {
        session->xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
        session->xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }
    /** Out of the dock, so that its hover label goes. */
    void pointAway() { session->xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")}); }
    QRect panelFrame(const QString &desktopId) const
    {
        const QStringList windows = session->windowsOfClass(desktopId);
        return windows.isEmpty() ? QRect() : session->windowFrame(windows.first());
    }
    bool panelVisible(const QString &desktopId) const { return !session->windowsOfClass(desktopId).isEmpty(); }
    /** Waits for a stack the bus started to log a panel's first frame after line `from` of the
     *  bus's log. Before it, the stack may not have seen its window mapped yet, and the
     *  activation Qt holds back until then would undo a minimise that came meanwhile. */
    bool shownSince(qsizetype from) const
    {
        static const QRegularExpression shown(QStringLiteral("^Umbel: panel: shown at "));
        return DesktopSession::waitFor([&] { return !session->busLog().mid(from).filter(shown).isEmpty(); });
    }
    /** The width of Plank's hover label over the icon: it grows with the name it shows. */
    int labelWidth(const QPoint &icon)
    {
        pointAway();
        session->xdotool({QStringLiteral("mousemove"), QString::number(icon.x()), QString::number(icon.y())});
        int width = 0;
        DesktopSession::waitFor([&] {
            const QString found = session->xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--classname"), QStringLiteral("^plank$")});
            for (const QString &window : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QRect frame = session->windowFrame(window);
                if (frame.bottom() < session->dockWindow().top())
                    width = frame.width();
            }
            return width > 0;
        }, 5000);
        return width;
    }
    /** The mean colour of the icon as the screen shows it. */
    QColor iconColour(const QPoint &icon) const
    {
        const QImage shot = session->screenshot();
        qint64 red = 0, green = 0, blue = 0, count = 0;
        for (int y = icon.y() - 12; y <= icon.y() + 12; ++y) {
            for (int x = icon.x() - 12; x <= icon.x() + 12; ++x) {
                const QRgb pixel = shot.pixel(x, y);
                red += qRed(pixel);
                green += qGreen(pixel);
                blue += qBlue(pixel);
                ++count;
            }
        }
        return QColor(int(red / count), int(green / count), int(blue / count));
    }
    static qint64 pidOnBus(const QString &desktopId)
    {
        const QString answer = DesktopSession::gdbus({QStringLiteral("--dest"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
                                      QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
                                      QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"), desktopId});
        static const QRegularExpression number(QStringLiteral("uint32 (\\d+)"));
        return number.match(answer).captured(1).toLongLong();
    }
    /** Ends the stack the bus started, as a logout would, and waits until it is gone. */
    static void endStack(const QString &desktopId)
    {
        const qint64 pid = pidOnBus(desktopId);
        if (pid <= 0)
            return;
        ::kill(pid_t(pid), SIGTERM);
        EXPECT_TRUE(DesktopSession::waitFor([&] { return pidOnBus(desktopId) <= 0; })) << "the stack ends on SIGTERM";
    }
    /** Saves the screen where the README's pictures are made, when asked to. */
    void keepScreenshot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("UMBEL_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            session->screenshot().save(folder + QLatin1Char('/') + name);
    }

    QStringList started;
};

/** Clearly another colour, not a shade of antialiasing. */
bool differ(const QColor &one, const QColor &other)
{
    return std::abs(one.red() - other.red()) + std::abs(one.green() - other.green()) + std::abs(one.blue() - other.blue()) > 60;
}

TEST_F(PlankTest, AStackKeptInPlankOpensFromItsIconFollowsItsEditsAndLeavesWithIt)
{
    // Kept as a user keeps an app: its entry dragged onto the dock.
    QString bundle = newStack(QStringLiteral("Work"));
    const QString work = started.last();
    StackStore(ApplicationBundle::identifier(bundle)).add(SampleApps::makeMany(path(QStringLiteral("Apps")), 6));
    EXPECT_EQ(DesktopSession::plank(QStringLiteral("Add"), {entryURI(work)}).trimmed(), QStringLiteral("(true,)"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return inPlank(work); }));
    // And one the program keeps there itself.
    const QString tools = newStack(QStringLiteral("Tools"));
    ASSERT_NO_THROW(DockPins::pin(tools));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return inPlank(started.last()); }));
    EXPECT_TRUE(DockPins::isPinned(bundle));

    // A click on its icon opens the panel beside it: Plank starts the stack through the bus.
    std::optional<Hover> where = hover(work);
    ASSERT_TRUE(where) << "Plank shows the stack";
    const QRect dock = session->dockWindow();
    ASSERT_TRUE(dock.contains(iconOf(*where)));
    const QPoint icon = iconOf(*where);
    const QColor drawnAtCreation = iconColour(icon);
    // Off the icon's centre: the panel still stands over the centre, where Plank says it is.
    qsizetype from = session->busLog().size();
    clickAt(icon + QPoint(12, 0));
    ASSERT_TRUE(shownSince(from)) << "the stack draws the panel\n" << session->busLog().mid(from).join(u'\n').toStdString();
    ASSERT_TRUE(DesktopSession::waitFor([&] { return panelVisible(work); })) << "the panel opens";
    QRect panel;
    // The window manager may still be placing it at its first frame.
    EXPECT_TRUE(DesktopSession::waitFor([&] {
        panel = panelFrame(work);
        const int gap = dock.top() - (panel.bottom() + 1);
        return gap >= 0 && gap <= 8 && std::abs(panel.center().x() - icon.x()) <= 1;
    })) << "panel at " << panel.x() << "," << panel.y() << " " << panel.width() << "×" << panel.height() << ", dock at "
        << dock.x() << "," << dock.y() << " " << dock.width() << "×" << dock.height() << ", icon at " << icon.x();
    pointAway();
    // The running stack draws its apps into the icon, and Plank shows the new image.
    EXPECT_TRUE(DesktopSession::waitFor([&] { return differ(iconColour(icon), drawnAtCreation); }))
        << "Plank shows the stack's apps in its icon";
    keepScreenshot(QStringLiteral("plank.png"));

    // Plank minimises the window that belongs to its launcher when that window has the
    // keyboard (it activates one that has not): the second click closes it.
    const QString window = session->windowsOfClass(work).value(0);
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(DesktopSession::waitFor([&] { return session->activeWindow() == window; })) << "the panel has the keyboard";
    clickAt(icon);
    // Iconified by the window manager is not closed yet: until the stack withdraws the window,
    // Plank would take the next click for one on a minimised window and restore that.
    EXPECT_TRUE(DesktopSession::waitFor([&] { return !session->managed(window); })) << "a second click closes it";
    EXPECT_FALSE(panelVisible(work));
    // With no window left, Plank activates the stack again.
    from = session->busLog().size();
    clickAt(icon);
    EXPECT_TRUE(shownSince(from)) << "a third opens it again\n" << session->busLog().mid(from).join(u'\n').toStdString();
    EXPECT_TRUE(DesktopSession::waitFor([&] { return panelVisible(work); })) << "a third opens it again";

    // Edits need the stack to be quiet; Plank keeps running throughout.
    endStack(work);
    const int shortLabel = labelWidth(icon);
    ASSERT_GT(shortLabel, 0) << "Plank labels the icon";
    const ProcessResult renamed =
        runUmbel({QStringLiteral("--edit-stack"), bundle, QStringLiteral("--name"), QStringLiteral("Work and Everything Else")});
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err.toStdString();
    bundle = QString::fromUtf8(renamed.out).trimmed();
    EXPECT_TRUE(DesktopSession::waitFor([&] { return labelWidth(icon) > shortLabel; })) << "Plank shows the new name";

    pointAway();
    const QColor before = iconColour(icon);
    const ProcessResult recoloured =
        runUmbel({QStringLiteral("--edit-stack"), bundle, QStringLiteral("--color"), QStringLiteral("#D02020")});
    ASSERT_EQ(recoloured.exitCode, 0) << recoloured.err.toStdString();
    QColor after;
    EXPECT_TRUE(DesktopSession::waitFor([&] {
        after = iconColour(icon);
        return differ(after, before);
    })) << "Plank draws the new colour: " << before.name().toStdString() << " then " << after.name().toStdString();

    // Deleted in the program, with its Dock icon: Plank lets go of it at once.
    StackCatalog catalog;
    catalog.reload();
    const auto listed = std::find_if(catalog.stacks().cbegin(), catalog.stacks().cend(),
                                     [&](const StackInfo &info) { return info.bundleID == ApplicationBundle::identifier(bundle); });
    ASSERT_NE(listed, catalog.stacks().cend());
    EXPECT_TRUE(catalog.pinned().contains(listed->path)) << "the manager sees it in the dock";
    EXPECT_EQ(failureOf(catalog.deleteStack(*listed, true)), QString());
    EXPECT_FALSE(inPlank(work));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return session->dockWindow().width() < dock.width(); }))
        << "the dock shrinks by its icon";
}

} // namespace
