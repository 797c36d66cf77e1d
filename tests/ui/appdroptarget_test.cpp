// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelfixture.h"

#include "sampleapps.h"
#include "support/bundlefixture.h"
#include "support/platformdrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Sends the panel the events of a drag from another program and checks what joins the stack. drop
// plays enter, move and release in the order Qt delivers them and stops early when the panel
// refuses. The test tries the refused kinds first, so that the stack's size proves they added
// nothing, and then drops apps and reads them back from the store and from disk.
class AppDropTargetTest : public PanelFixture {
protected:
    /** Drags `data` over the panel's middle and lets go; answers whether the panel took it. */
    bool drop(const QMimeData &data)
    {
        const QPoint middle = panel->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(panel.get(), &enter);
        QDragMoveEvent move(middle + QPoint(1, 1), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                            Qt::LeftButton, {});
        QApplication::sendEvent(panel.get(), &move);
        if (enter.isAccepted() != move.isAccepted())
            ADD_FAILURE() << "the panel changed its mind while the drag moved";
        // A widget that refuses the enter event gets no drop event from Qt, so none is sent here
        // either.
        if (!enter.isAccepted())
            return false;
        QDropEvent release(QPointF(middle), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(panel.get(), &release);
        // Copy, move and link are all offered; the panel must settle on copy, as a move would let
        // the source remove its own file.
        EXPECT_EQ(release.dropAction(), Qt::CopyAction);
        return release.isAccepted();
    }
};

TEST_F(AppDropTargetTest, AppsDroppedOnThePanelJoinTheStackOtherDropsAreRefused)
{
    open(2);
    const QString bundle = SampleApps::make(path(QStringLiteral("Other/Mail.app")), Qt::blue);
    BundleFixture::writeFile(path(QStringLiteral(".local/share/applications/org.Example.Term.desktop")),
                             "[Desktop Entry]\nType=Application\nName=Term\nExec=true\n");
    const QString notes = path(QStringLiteral("notes.txt"));
    BundleFixture::writeFile(notes, "text");

    PlatformDrop text;
    // The text is the id of an entry already in the stack, and even so plain text from outside
    // must be refused.
    text.set(QStringLiteral("text/plain"), order().front().toString(QUuid::WithoutBraces).toUtf8());
    EXPECT_FALSE(drop(text));
    PlatformDrop file;
    file.set(QStringLiteral("text/uri-list"), QUrl::fromLocalFile(notes).toEncoded() + "\r\n");
    EXPECT_FALSE(drop(file));
    EXPECT_EQ(store->entries().size(), 2);

    PlatformDrop apps;
    // One list carries both forms, a file address for the bundle and an application address for
    // the desktop entry. They land in the list's order behind the two entries from open(2), at
    // indexes 2 and 3.
    apps.set(QStringLiteral("text/uri-list"),
             QUrl::fromLocalFile(bundle).toEncoded() + "\r\napplication://org.Example.Term.desktop\r\n");
    EXPECT_TRUE(drop(apps));
    ASSERT_EQ(store->entries().size(), 4);
    EXPECT_EQ(store->entries()[2].path, bundle);
    EXPECT_EQ(store->entries()[3].desktopId, QStringLiteral("org.Example.Term.desktop"));
    // Saved, as every addition is.
    EXPECT_EQ(storedPaths().size(), 4);
}

} // namespace
