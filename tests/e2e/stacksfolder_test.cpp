// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/stackidentity.h"
#include "platform/paths.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// Spoils the stacks folder in one way after another, runs the program against it and expects exit
// code 1, one exact line on standard error and an unchanged home. A good Work.app is made first
// and kept outside the stacks folder, so that rows which need a stack can put it back. Each round
// clears the folder, breaks it, takes a snapshot with everything(), runs the command and compares
// a second snapshot; the first must come after the breaking and before the run.
class StacksFolderTest : public TestHome {
protected:
    /** Every item below the home: its kind, and a file's size and time or a link's target.
     *  The tools' own locks and rename records are left out. */
    QStringList everything() const
    {
        QStringList items;
        // System is needed to list links that lead nowhere, which one of the cases creates. Links
        // to folders are listed but not entered.
        QDirIterator it(home(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo item(it.next());
            const QString relative = QDir(home()).relativeFilePath(item.filePath());
            // The slash at the end leaves out only what is inside; the folder itself stays in the
            // list.
            if (relative.startsWith(QStringLiteral(".local/share/Umbel/")))
                continue;
            // Links are asked about first, because isDir() follows a link and would report its
            // target.
            if (item.isSymLink())
                items.append(relative + QStringLiteral(" -> ") + item.symLinkTarget());
            else if (item.isDir())
                items.append(relative + QLatin1Char('/'));
            else
                items.append(relative + QStringLiteral(" %1 %2").arg(item.size()).arg(item.lastModified().toMSecsSinceEpoch()));
        }
        // The file system gives entries in no fixed order, and the snapshots are compared as
        // lists.
        items.sort();
        return items;
    }
};

// A stacks folder that is a file, a link that leads to no folder, read-only, or on a full disk:
// each tool says what is wrong in one line and changes nothing but its own locks.
TEST_F(StacksFolderTest, AFolderThatCannotTakeStacksIsReportedAndNothingElseChanges)
{
    const QString stacks = StackIdentity::stacksFolder();
    const QString work = stacks + QStringLiteral("/Work.app");
    const QString kept = path(QStringLiteral("Kept/Work.app"));
    ASSERT_EQ(runUmbel({QStringLiteral("--new-stack"), QStringLiteral("Work")}).exitCode, 0);
    ASSERT_TRUE(BundleFixture::copyTree(work, kept));
    const auto withWork = [&] { ASSERT_TRUE(BundleFixture::copyTree(kept, work)); };
    const auto readOnly = [&] {
        // The stack has to be copied in before the folder loses its write permission.
        withWork();
        QFile::setPermissions(stacks, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    };

    // How a row's command is run. Permission bits do not stop root, so those rows need a process
    // bound by them; the full disk is imitated by a limit on file size, which is why the expected
    // error is "File too large".
    enum class Bound { asUsual, byPermissions, byFullDisk };
    const QString newStack = QStringLiteral("--new-stack");
    const QString editStack = QStringLiteral("--edit-stack");
    const QStringList create{newStack, QStringLiteral("Play")};
    const QStringList recolour{editStack, work, QStringLiteral("--color"), QStringLiteral("#102030")};
    const QStringList rename{editStack, work, QStringLiteral("--name"), QStringLiteral("Play")};
    const QString noFolder = QStringLiteral("Creating the folder ") + stacks + QStringLiteral(": Not a directory (errno 20)\n");
    const QString noStaging = QStringLiteral("Creating a staging folder in ") + stacks + QStringLiteral(": Permission denied (errno 13)\n");
    // The expected errors show where each command stops. A file, or a link to one, is in the way
    // as "Not a directory", while a link to nowhere still occupies the name and gives "File
    // exists". In a read-only folder, creating and recolouring fail at the staging folder, but
    // renaming fails at the rename itself.
    const struct {
        const char *title;
        std::function<void()> breakFolder;
        QStringList arguments;
        QString err;
        Bound bound;
    } cases[] = {
        {"a file", [&] { BundleFixture::writeFile(stacks, "not a folder"); }, create, noFolder, Bound::asUsual},
        {"a link to a file",
         [&] {
             BundleFixture::writeFile(path(QStringLiteral("File")), "not a folder");
             QFile::link(path(QStringLiteral("File")), stacks);
         },
         create, noFolder, Bound::asUsual},
        {"a link to nowhere", [&] { QFile::link(path(QStringLiteral("Nowhere")), stacks); }, create,
         QStringLiteral("Creating the folder ") + stacks + QStringLiteral(": File exists (errno 17)\n"), Bound::asUsual},
        {"read-only, creating", readOnly, create, noStaging, Bound::byPermissions},
        {"read-only, recolouring", readOnly, recolour, noStaging, Bound::byPermissions},
        {"read-only, renaming", readOnly, rename, QStringLiteral("Renaming Work.app: Permission denied (errno 13)\n"),
         Bound::byPermissions},
        {"on a full disk, creating", withWork, create, QStringLiteral("Copying Umbel.app: File too large (errno 27)\n"),
         Bound::byFullDisk},
        {"on a full disk, recolouring", withWork, recolour,
         QStringLiteral("Copying Work.app: File too large (errno 27)\n"), Bound::byFullDisk},
    };
    for (const auto &c : cases) {
        // The round before may have left the folder read-only, and then its contents could not be
        // removed.
        QFile::setPermissions(stacks, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Paths::removeRecursively(stacks);
        // Only the parent is made again, so that a row can put a file or a link where the folder
        // would be.
        QDir().mkpath(Paths::parent(stacks));
        c.breakFolder();
        // Taken after the breaking, so the row's own changes, and files left by earlier rows,
        // count as the starting state.
        const QStringList before = everything();

        const ProcessResult result = c.bound == Bound::byPermissions ? runBoundByPermissions(umbelExecutable(), c.arguments)
            : c.bound == Bound::byFullDisk                            ? runWithFileSizeLimit(1024, umbelExecutable(), c.arguments)
                                                                      : runUmbel(c.arguments);

        EXPECT_EQ(result.exitCode, 1) << c.title;
        EXPECT_EQ(QString::fromUtf8(result.err), c.err) << c.title;
        EXPECT_EQ(result.out, QByteArray()) << c.title;
        // Files are compared with their modification times, so even one rewritten with the same
        // size would show.
        EXPECT_EQ(everything(), before) << c.title;
    }
    QFile::setPermissions(stacks, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
