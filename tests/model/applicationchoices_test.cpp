// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/applicationchoices.h"
#include "model/applicationfilter.h"

#include "platform/pngimage.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks the model of installed apps offered for a stack: its search through ApplicationFilter,
// the marking of apps already in the stack, and icons that load on demand. The tests build
// ApplicationChoices from sample(), whose order matters because rows are addressed by number and
// results are compared as ordered lists. Asking for an icon returns a placeholder and starts a
// load that finishes while the event loop turns, so the icon test waits up to this many
// milliseconds before it looks at the pictures.
constexpr int iconDeadlineMs = 10000;

// The icon comes last here because few callers give one, but second in DesktopAppInfo, whose
// fields are filled by position. The path is only text: no such file is written.
InstalledApp app(const QString &id, const QString &name, const QString &genericName = {},
                 const QStringList &keywords = {}, const QString &icon = {})
{
    return {id, QStringLiteral("/usr/share/applications/") + id, DesktopAppInfo{name, icon, genericName, keywords}};
}

// UXTerm has no keywords, which is what lets "terminal shell" tell it from XTerm although both
// share a generic name.
QList<InstalledApp> sample()
{
    return {app(QStringLiteral("org.gnome.Calculator.desktop"), QStringLiteral("Calculator"), QStringLiteral("Calculator"),
                {QStringLiteral("maths"), QStringLiteral("arithmetic")}),
            app(QStringLiteral("firefox-esr.desktop"), QStringLiteral("Firefox ESR"), QStringLiteral("Web Browser"),
                {QStringLiteral("Internet"), QStringLiteral("WWW")}),
            app(QStringLiteral("debian-xterm.desktop"), QStringLiteral("XTerm"), QStringLiteral("Terminal emulator"),
                {QStringLiteral("shell"), QStringLiteral("prompt")}),
            app(QStringLiteral("debian-uxterm.desktop"), QStringLiteral("UXTerm"), QStringLiteral("Terminal emulator"))};
}

// Reads the ids row by row through the model's own interface, so it works on the filter as well as
// on its source, and comparing the result checks the order too.
QStringList shownIds(const QAbstractItemModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.index(row, 0).data(ApplicationChoices::idRole).toString());
    return ids;
}

using ApplicationChoicesTest = TestHome;

TEST_F(ApplicationChoicesTest, ASearchFindsAppsByNameGenericNameKeywordOrId)
{
    ApplicationChoices choices(sample(), {});
    ApplicationFilter filter;
    filter.setSourceModel(&choices);
    const QString calculator = QStringLiteral("org.gnome.Calculator.desktop");
    const QString firefox = QStringLiteral("firefox-esr.desktop");
    const QString xterm = QStringLiteral("debian-xterm.desktop");
    const QString uxterm = QStringLiteral("debian-uxterm.desktop");
    struct Case {
        const char *search;
        QStringList ids;
    };
    const Case cases[] = {
        {"", {calculator, firefox, xterm, uxterm}},
        {"   ", {calculator, firefox, xterm, uxterm}},
        {"xterm", {xterm, uxterm}},
        {"FIRE", {firefox}},
        {"browser", {firefox}},
        {"maths", {calculator}},
        {"gnome", {calculator}},
        {"debian-ux", {uxterm}},
        // Every word counts, each may match another field.
        {"terminal shell", {xterm}},
        {" web  esr ", {firefox}},
        {"terminal browser", {}},
        // The file name's ending is no part of the id a user knows.
        {"desktop", {}},
        {"nothing like it", {}},
    };
    // One filter serves all the cases, so each search must also bring back rows that the one
    // before it had hidden.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        filter.setSearch(QString::fromUtf8(c.search));
        EXPECT_EQ(shownIds(filter), c.ids);
    }
}

TEST_F(ApplicationChoicesTest, AppsInTheStackAreShownAsSuchAndCannotBeChosen)
{
    const QString xterm = QStringLiteral("debian-xterm.desktop");
    // The second id belongs to no app in the sample. It must not add a row, or sample()[row] below
    // would run past the end of the list.
    ApplicationChoices choices(sample(), {xterm, QStringLiteral("not-installed.desktop")});
    for (int row = 0; row < choices.rowCount(); ++row) {
        const QModelIndex index = choices.index(row);
        const bool inStack = index.data(ApplicationChoices::idRole) == xterm;
        SCOPED_TRACE(index.data(ApplicationChoices::idRole).toString().toStdString());
        EXPECT_EQ(index.data(ApplicationChoices::inStackRole).toBool(), inStack);
        EXPECT_EQ(index.flags().testFlag(Qt::ItemIsSelectable), !inStack);
        EXPECT_EQ(index.flags().testFlag(Qt::ItemIsEnabled), !inStack);
        EXPECT_EQ(index.data(Qt::DisplayRole).toString().endsWith(QStringLiteral("(in the stack)")), inStack);
        // The accessible text stays the bare name, also for the row whose display text ends in
        // "(in the stack)".
        EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString(), sample()[row].info.name);
    }
}

TEST_F(ApplicationChoicesTest, IconsLoadWhenAskedForLatestFirstAtTheDevicePixelRatio)
{
    const QString red = path(QStringLiteral("red.png"));
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(Qt::red);
    BundleFixture::writeFile(red, PngImage::encode(image));
    QList<InstalledApp> apps = sample();
    // Row 0 gets a readable image and row 1 a path that leads nowhere; rows 2 and 3 have no icon
    // name at all.
    apps[0].info.icon = red;
    apps[1].info.icon = QStringLiteral("/nonexistent/icon.png");
    ApplicationChoices choices(apps, {});
    choices.setIconSize(32, 2);
    // The spy must exist before the first request, because the order of its signals is what shows
    // which row was loaded first.
    QSignalSpy changed(&choices, &QAbstractItemModel::dataChanged);

    // Asking answers at once with an empty icon of the same size.
    const QIcon placeholder = choices.index(0).data(Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(placeholder.isNull());
    EXPECT_EQ(placeholder.pixmap(QSize(32, 32), 2.0).toImage().pixel(32, 32), qRgba(0, 0, 0, 0));
    // The answer is dropped on purpose: asking is what queues row 1, after row 0.
    choices.index(1).data(Qt::DecorationRole);
    EXPECT_FALSE(choices.hasIcon(0));

    ASSERT_TRUE(QTest::qWaitFor([&] { return choices.hasIcon(0) && choices.hasIcon(1); }, iconDeadlineMs));
    // Rows nobody asked for are not loaded.
    EXPECT_FALSE(choices.hasIcon(2));
    EXPECT_FALSE(choices.hasIcon(3));
    // An assertion that ends the test, since the next lines index the first two signals.
    ASSERT_GE(changed.size(), 2);
    // Row 1 was asked for last and is loaded first.
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed[1][0].value<QModelIndex>().row(), 0);

    const QImage own = choices.index(0).data(Qt::DecorationRole).value<QIcon>().pixmap(QSize(32, 32), 2.0).toImage();
    // 32 logical pixels at a ratio of 2 make 64 device pixels a side, so pixel (32, 32) lies at
    // the centre.
    EXPECT_EQ(own.size(), QSize(64, 64));
    EXPECT_EQ(own.pixel(32, 32), qRgb(255, 0, 0));
    // Without an icon of its own an app shows the generic one, never nothing.
    const QImage generic = choices.index(1).data(Qt::DecorationRole).value<QIcon>().pixmap(QSize(32, 32), 2.0).toImage();
    EXPECT_NE(generic.pixel(32, 32), qRgba(0, 0, 0, 0));

    // Another ratio draws them again.
    choices.setIconSize(32, 1);
    EXPECT_FALSE(choices.hasIcon(0));
}

} // namespace
