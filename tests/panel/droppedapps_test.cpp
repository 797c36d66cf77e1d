// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel/droppedapps.h"

#include "support/bundlefixture.h"
#include "support/platformdrop.h"
#include "support/testhome.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

using DroppedAppsTest = TestHome;

// Each case fills a fresh drop with a URI list, plain text or both, and compares the whole
// returned list, so order counts as well as content. Apps come back in the order they were dropped
// and a repeat is listed once.
TEST_F(DroppedAppsTest, AppsAmongDroppedUrisOrTextAreKeptAndAllElseLeftOut)
{
    // The space in the name makes the two spellings differ: the URI carries it as %20, while the
    // text cases give the path with a plain space. Both must lead to this same path.
    const QString bundle = BundleFixture::make(path(QStringLiteral("Apps/Mail Tool.app")));
    const QString entry = path(QStringLiteral(".local/share/applications/org.Example.Mail.desktop"));
    BundleFixture::writeFile(entry, "[Desktop Entry]\nType=Application\nName=Mail\nExec=true\n");
    const QString hidden = path(QStringLiteral(".local/share/applications/hidden.desktop"));
    BundleFixture::writeFile(hidden, "[Desktop Entry]\nType=Application\nName=H\nExec=true\nNoDisplay=true\n");
    const QString notes = path(QStringLiteral("notes.txt"));
    BundleFixture::writeFile(notes, "text");
    const QByteArray bundleUri = QUrl::fromLocalFile(bundle).toEncoded();
    const QByteArray entryUri = QUrl::fromLocalFile(entry).toEncoded();
    const QString appUri = QStringLiteral("application://org.Example.Mail.desktop");

    struct Case {
        const char *name;
        QByteArray uriList;
        QString text;
        QStringList apps;
    };
    const Case cases[] = {
        {"bundle and entry files", bundleUri + "\r\n" + entryUri + "\r\n", {}, {bundle, entry}},
        // Desktop ids are case-sensitive; a parsed URL would have lower-cased the host.
        {"desktop's menu entry", appUri.toUtf8() + "\r\n", {}, {appUri}},
        {"comments, other files, hidden entries and remote URIs",
         "# from a file manager\r\n" + QUrl::fromLocalFile(notes).toEncoded() + "\r\n" + QUrl::fromLocalFile(hidden).toEncoded()
             + "\r\nhttps://example.org/x.app\r\nfile://elsewhere" + bundleUri.sliced(7) + "\r\n" + bundleUri + "\r\n",
         {},
         {bundle}},
        {"the same app twice", bundleUri + "\r\n" + bundleUri + "\r\n", {}, {bundle}},
        {"URIs count before the text", entryUri + "\r\n", bundle, {entry}},
        {"text naming apps in every form",
         {},
         bundle + QStringLiteral("\n  ") + appUri + QStringLiteral("\norg.Example.Mail.desktop\n") + QString::fromUtf8(entryUri),
         {bundle, appUri, QStringLiteral("org.Example.Mail.desktop"), entry}},
        {"text naming no app", {}, QStringLiteral("6f1c2d3e-0000-4000-8000-000000000000\n") + notes, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlatformDrop data;
        // An empty field leaves its format out of the drop altogether, so the text cases run
        // without any URI list rather than with an empty one.
        if (!c.uriList.isEmpty())
            data.set(QStringLiteral("text/uri-list"), c.uriList);
        if (!c.text.isEmpty())
            data.set(QStringLiteral("text/plain"), c.text.toUtf8());
        EXPECT_EQ(DroppedApps::of(data), c.apps);
    }
}

} // namespace
