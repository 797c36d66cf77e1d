// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the Paths functions in two layers. The first tests work on text alone: rows of input and
// expected output go through standardizing, splitting and joining, with nothing on disk. The later
// tests share a fixture that builds a small tree of folders and symbolic links below a test home,
// then check how links, missing names and trailing slashes are treated when a path is resolved,
// looked at or deleted.
struct TextCase {
    const char *input;
    const char *expected;
};

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

TEST(PathsTest, StandardizedIsPureTextArithmetic)
{
    // Only a whole component ".." steps back, so "..b" and "c.." stay. In "a/../../b" the first
    // ".." cancels "a" and the second has nothing left to cancel, so it is kept; after a leading
    // slash it is dropped instead, as "/../a" shows. A relative path that cancels out becomes ".",
    // while empty text stays empty.
    const TextCase cases[] = {
        {"/a/./b/../c", "/a/c"},
        {"/a//b///", "/a/b"},
        {"/Work.app/", "/Work.app"},
        {"/", "/"},
        {"//", "/"},
        {"/..", "/"},
        {"/../a", "/a"},
        {"/a/b/..", "/a"},
        {"/a/..b/c..", "/a/..b/c.."},
        {"/a/.hidden/.", "/a/.hidden"},
        {"./a/", "a"},
        {"a/..", "."},
        {"a/../../b", "../b"},
        {"", ""},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(Paths::standardized(text(c.input)), text(c.expected)) << c.input;
}

TEST(PathsTest, ComponentsOfAPath)
{
    struct Case {
        const char *path;
        const char *last;
        const char *parent;
        const char *base;
    };
    // Paths are standardized before they are split: the trailing slash and "y/.." leave no trace
    // in the results. The base name loses just the last suffix, so "a.b.app" gives "a.b", and a
    // leading dot does not start a suffix. The root is its own last component and its own parent.
    const Case cases[] = {
        {"/x/Work.app/", "Work.app", "/x", "Work"},
        {"/x/y/../Work.app", "Work.app", "/x", "Work"},
        {"/x/a.b.app", "a.b.app", "/x", "a.b"},
        {"/x/.hidden", ".hidden", "/x", ".hidden"},
        {"/top", "top", "/", "top"},
        {"/", "/", "/", "/"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Paths::lastComponent(text(c.path)), text(c.last)) << c.path;
        EXPECT_EQ(Paths::parent(text(c.path)), text(c.parent)) << c.path;
        EXPECT_EQ(Paths::baseName(text(c.path)), text(c.base)) << c.path;
    }
}

TEST(PathsTest, JoinNeverDoublesTheSlash)
{
    struct Case {
        const char *a;
        const char *b;
        const char *expected;
    };
    // Joining with an empty second part must not leave a trailing slash behind.
    const Case cases[] = {
        {"/a", "b", "/a/b"},
        {"/a/", "b", "/a/b"},
        {"/a", "/b", "/a/b"},
        {"/a/", "/b", "/a/b"},
        {"/", "b", "/b"},
        {"/a", "", "/a"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Paths::join(text(c.a), text(c.b)), text(c.expected)) << c.a << " + " << c.b;
}

// root/deep/er/real/inner is reached through an absolute link, a relative link and names that
// do not exist.
class PathsOnDiskTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        // The expected results are built from this root, so it must hold no link itself; otherwise
        // a correctly resolved path would differ from them in its first components.
        root = QFileInfo(home()).canonicalFilePath();
        ASSERT_TRUE(QDir().mkpath(at("deep/er/real/inner")));
        ASSERT_TRUE(QFile::link(at("deep/er/real"), at("link")));
        // Called directly so that the link stores this relative text; it is resolved from the
        // folder that holds the link, not from the working directory.
        ASSERT_EQ(::symlink("deep/er/real", QFile::encodeName(at("rel")).constData()), 0);
        ASSERT_TRUE(QFile::link(at("nowhere"), at("dangling")));
        // A link to itself can never be resolved to an item.
        ASSERT_TRUE(QFile::link(at("loop"), at("loop")));
    }

    // The text is appended as it stands, so odd spellings such as "link//./inner" reach the
    // function under test.
    QString at(const char *relative) const { return root + QLatin1Char('/') + text(relative); }

    QString root;
};

TEST_F(PathsOnDiskTest, CanonicalResolvesWhatExistsAndKeepsTheRest)
{
    // Once a name is missing, the rest is handled as text: in "link/missing/../inner" the ".."
    // cancels "missing" and leaves "inner" below the link's target. Links that lead nowhere or in
    // a circle keep their own name.
    const TextCase cases[] = {
        {"link", "deep/er/real"},
        {"link/inner", "deep/er/real/inner"},
        {"link/inner/", "deep/er/real/inner"},
        {"link//./inner", "deep/er/real/inner"},
        {"rel/inner", "deep/er/real/inner"},
        // The kernel's "..": out of the link's target, not back to where the link lies.
        {"link/..", "deep/er"},
        {"link/missing/tail", "deep/er/real/missing/tail"},
        {"link/missing/../inner", "deep/er/real/inner"},
        {"missing/../link", "deep/er/real"},
        {"dangling", "dangling"},
        {"loop/x", "loop/x"},
        {"deep/er/real/inner", "deep/er/real/inner"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(Paths::canonical(at(c.input)), at(c.expected)) << c.input;
}

TEST_F(PathsOnDiskTest, ExistenceLooksAtTheItemItself)
{
    EXPECT_TRUE(Paths::exists(at("dangling")));
    EXPECT_TRUE(Paths::isSymlink(at("dangling")));
    EXPECT_TRUE(Paths::isSymlink(at("link")));
    EXPECT_TRUE(Paths::isSymlink(at("link") + QStringLiteral("/"))) << "a trailing slash must not follow the link";
    // To the kernel a trailing slash means the link's target, which is missing here, so the slash
    // has to be dropped before the look-up.
    EXPECT_TRUE(Paths::exists(at("dangling") + QStringLiteral("/")));
    EXPECT_TRUE(Paths::exists(at("deep/er/real")));
    EXPECT_FALSE(Paths::isSymlink(at("deep/er/real")));
    EXPECT_FALSE(Paths::exists(at("nowhere")));
    EXPECT_FALSE(Paths::isSymlink(at("nowhere")));
}

TEST_F(PathsOnDiskTest, RemoveRecursivelyNeverFollowsSymlinks)
{
    BundleFixture::writeFile(at("outside/keep.txt"), "keep");
    BundleFixture::writeFile(at("tree/a/b/file"), "x");
    BundleFixture::writeFile(at("tree/a/readonly"), "x");
    // Deleting a file needs write permission on its folder, not on the file, so this one must not
    // stop the removal.
    ASSERT_EQ(::chmod(QFile::encodeName(at("tree/a/readonly")).constData(), 0400), 0);
    // Descending through this link would delete keep.txt, which lies outside the tree.
    ASSERT_TRUE(QFile::link(at("outside"), at("tree/a/folderlink")));
    ASSERT_TRUE(QFile::link(at("outside/keep.txt"), at("tree/filelink")));
    ASSERT_TRUE(QFile::link(at("nowhere"), at("tree/dangling")));

    EXPECT_TRUE(Paths::removeRecursively(at("tree")));

    EXPECT_FALSE(Paths::exists(at("tree")));
    EXPECT_EQ(BundleFixture::readFile(at("outside/keep.txt")), "keep");
}

TEST_F(PathsOnDiskTest, RemovingALinkLeavesItsTarget)
{
    BundleFixture::writeFile(at("outside/keep.txt"), "keep");
    // Each round makes the link anew, since the one before removed it. The second spelling would
    // name the target folder if the slash were kept.
    for (const char *spelling : {"outlink", "outlink/"}) {
        ASSERT_TRUE(QFile::link(at("outside"), at("outlink")));
        EXPECT_TRUE(Paths::removeRecursively(at(spelling))) << spelling;
        EXPECT_FALSE(Paths::exists(at("outlink"))) << spelling;
        EXPECT_EQ(BundleFixture::readFile(at("outside/keep.txt")), "keep") << spelling;
    }
}

TEST_F(PathsOnDiskTest, RemoveRecursivelyReportsWhatIsLeft)
{
    BundleFixture::writeFile(at("file"), "x");
    EXPECT_TRUE(Paths::removeRecursively(at("file")));
    EXPECT_FALSE(Paths::exists(at("file")));
    // Success means that nothing is left at the path, so a path that never existed counts as
    // removed, even below a missing folder. The root is refused outright.
    EXPECT_TRUE(Paths::removeRecursively(at("nowhere")));
    EXPECT_TRUE(Paths::removeRecursively(at("nowhere/below")));
    EXPECT_FALSE(Paths::removeRecursively(QStringLiteral("/")));
}

TEST_F(PathsOnDiskTest, RemoveRecursivelyReportsWhatItCouldNotRemove)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    BundleFixture::writeFile(at("locked/inner/file"), "x");
    // Mode 0500 lets the folder be listed and entered, but nothing in it can be deleted. The mode
    // is put back at the end, as a later removal of the tree would fail for the same reason.
    ASSERT_EQ(::chmod(QFile::encodeName(at("locked/inner")).constData(), 0500), 0);
    EXPECT_FALSE(Paths::removeRecursively(at("locked")));
    EXPECT_TRUE(Paths::exists(at("locked/inner/file")));
    ::chmod(QFile::encodeName(at("locked/inner")).constData(), 0700);
}

} // namespace
