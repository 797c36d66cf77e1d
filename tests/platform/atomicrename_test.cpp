// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/atomicrename.h"

#include "platform/paths.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QDir>

#include <cerrno>
#include <gtest/gtest.h>

namespace {

using BundleFixture::readFile;
using BundleFixture::writeFile;

// The calls under test return 0 or an errno value, so each test checks that code and then the
// files on disk, to see that a refused call has changed nothing.
class AtomicRenameTest : public TestHome {
protected:
    QString at(const char *relative) const { return path(QString::fromUtf8(relative)); }
};

TEST_F(AtomicRenameTest, RenameNoReplaceMovesToAFreeName)
{
    writeFile(at("from/Contents/file"), "new");
    EXPECT_EQ(AtomicRename::renameNoReplace(at("from"), at("to")), 0);
    EXPECT_FALSE(Paths::exists(at("from")));
    EXPECT_EQ(readFile(at("to/Contents/file")), "new");
}

TEST_F(AtomicRenameTest, RenameNoReplaceRefusesAnExistingTarget)
{
    // An empty folder would be replaced by a plain rename(2); a file could be too.
    struct Case {
        const char *target;
        const char *file;
    };
    const Case cases[] = {{"emptyfolder", nullptr}, {"folder", "folder/old"}, {"file", "file"}};
    // Written once for all the cases, because each refusal has to leave the source where it was.
    writeFile(at("from/new"), "new");
    for (const Case &c : cases) {
        // A null file means that the target is an empty folder; the other cases put old contents
        // there, to be found untouched afterwards.
        if (c.file != nullptr)
            writeFile(at(c.file), "old");
        else
            ASSERT_TRUE(QDir().mkpath(at(c.target)));
        EXPECT_EQ(AtomicRename::renameNoReplace(at("from"), at(c.target)), EEXIST) << c.target;
        EXPECT_EQ(readFile(at("from/new")), "new") << c.target;
        if (c.file != nullptr)
            EXPECT_EQ(readFile(at(c.file)), "old") << c.target;
        else
            EXPECT_TRUE(QDir(at(c.target)).isEmpty()) << c.target;
    }
}

TEST_F(AtomicRenameTest, ExchangeSwapsTwoFolders)
{
    writeFile(at("a/Contents/which"), "a");
    writeFile(at("b/Contents/which"), "b");
    // The inner folders are swapped while "a" and "b" stay, so each path is valid before and
    // after.
    EXPECT_EQ(AtomicRename::exchange(at("a/Contents"), at("b/Contents")), 0);
    EXPECT_EQ(readFile(at("a/Contents/which")), "b");
    EXPECT_EQ(readFile(at("b/Contents/which")), "a");
}

TEST_F(AtomicRenameTest, MissingItemsReportEnoent)
{
    writeFile(at("a/file"), "a");
    EXPECT_EQ(AtomicRename::renameNoReplace(at("missing"), at("to")), ENOENT);
    // An exchange needs both sides. It must not fall back to a plain move when one is missing, so
    // "a" keeps its file.
    EXPECT_EQ(AtomicRename::exchange(at("a"), at("missing")), ENOENT);
    EXPECT_EQ(readFile(at("a/file")), "a");
}

} // namespace
