// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/instanceendpoint.h"

#include "platform/log.h"
#include "support/capturinglog.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks which folder InstanceEndpoint chooses for its socket and lock, and which folders it
// refuses. The tests steer it through XDG_RUNTIME_DIR and by planting items at the fallback path,
// then compare prepare(), which makes the folder, with find(), which only looks. Both must agree
// on the endpoint once it is prepared, and both must give nothing when the folder is not private
// to this user.
class InstanceEndpointTest : public TestHome {
protected:
    static QString fallback() { return qEnvironmentVariable("TMPDIR") + QStringLiteral("/umbel-%1").arg(::geteuid()); }
    static mode_t modeOf(const QString &path)
    {
        // lstat does not follow links, so a symlink in the folder's place would show as a link and
        // not with its target's mode. The zeroed struct makes a failed call give 0, which matches
        // no expected mode.
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        return status.st_mode;
    }
};

} // namespace

TEST_F(InstanceEndpointTest, LivesInTheRuntimeFolderOrAPrivateFallback)
{
    const QString runtime = path(QStringLiteral(".run"));
    // Long enough that no socket under it fits an address.
    const QString deep = path(QString(QStringLiteral("long-folder-name/")).repeated(6));
    // The 17 characters repeated six times make 102; with the home in front and "umbel/" behind,
    // that is past the 108 bytes Linux gives sun_path.
    QDir().mkpath(deep);
    // mkpath applies the umask, so the group write bit is set by the chmod that follows.
    QDir().mkpath(path(QStringLiteral("shared")));
    ::chmod(QFile::encodeName(path(QStringLiteral("shared"))).constData(), 0775);

    const struct {
        const char *title;
        std::optional<QString> runtime; // nothing unsets it
        QString folder;
    } cases[] = {
        {"runtime folder", runtime, runtime + QStringLiteral("/umbel")},
        {"unset", std::nullopt, fallback()},
        {"relative", QStringLiteral("relative/run"), fallback()},
        {"missing", path(QStringLiteral("gone")), fallback()},
        {"writable by the group", path(QStringLiteral("shared")), fallback()},
        {"too long for an address", deep, fallback()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        if (c.runtime)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(*c.runtime));
        else
            qunsetenv("XDG_RUNTIME_DIR");
        // Five rows share the fallback folder. What an earlier row prepared there must go, or the
        // find() below would succeed.
        QDir(c.folder).removeRecursively();
        EXPECT_FALSE(InstanceEndpoint::find(path(QStringLiteral("Work.app")))) << "nothing is made by looking";

        const auto endpoint = InstanceEndpoint::prepare(path(QStringLiteral("Work.app")));
        ASSERT_TRUE(endpoint.has_value());
        EXPECT_EQ(endpoint->folder, c.folder);
        // The whole mode is compared, so a link, a wider permission or a sticky bit would fail as
        // well.
        EXPECT_EQ(modeOf(c.folder), S_IFDIR | 0700);
        EXPECT_TRUE(endpoint->socketPath.startsWith(c.folder + QLatin1Char('/')));
        EXPECT_TRUE(endpoint->lockPath.startsWith(c.folder + QLatin1Char('/')));
        // Strictly less, which leaves a byte for the terminating null in the address.
        EXPECT_LT(QFile::encodeName(endpoint->socketPath).size(), qsizetype(sizeof(sockaddr_un::sun_path)));
        // Once prepared, looking gives the same folder, socket and lock, which is how a second
        // process can meet the first.
        EXPECT_EQ(InstanceEndpoint::find(path(QStringLiteral("Work.app"))), endpoint);
    }
}

TEST_F(InstanceEndpointTest, OneBundleHasOneEndpointWhateverItsSpelling)
{
    QDir().mkpath(path(QStringLiteral("Apps/Work.app")));
    QDir().mkpath(path(QStringLiteral("Apps/Other.app")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Apps")), path(QStringLiteral("Linked"))));
    const auto endpoint = InstanceEndpoint::prepare(path(QStringLiteral("Apps/Work.app")));
    ASSERT_TRUE(endpoint.has_value());

    // This spelling differs by a symlinked parent and a trailing slash, the next one by a "..".
    // Both lead to Apps/Work.app, so the endpoint has to come from the resolved path and not from
    // the text given.
    EXPECT_EQ(InstanceEndpoint::prepare(path(QStringLiteral("Linked/Work.app/"))), endpoint);
    EXPECT_EQ(InstanceEndpoint::prepare(path(QStringLiteral("Apps/../Apps/Work.app"))), endpoint);
    const auto other = InstanceEndpoint::prepare(path(QStringLiteral("Apps/Other.app")));
    ASSERT_TRUE(other.has_value());
    EXPECT_NE(other->socketPath, endpoint->socketPath);
    EXPECT_NE(other->lockPath, endpoint->lockPath);
}

TEST_F(InstanceEndpointTest, FolderOpenToOthersIsRefused)
{
    qunsetenv("XDG_RUNTIME_DIR");
    const QString folder = fallback();
    const QString target = path(QStringLiteral("elsewhere"));
    const struct {
        const char *title;
        // A plain function pointer is enough because the lambdas capture nothing; both paths are
        // passed in.
        void (*plant)(const QString &folder, const QString &target);
    } cases[] = {
        {"readable by others",
         [](const QString &folder, const QString &) {
             QDir().mkpath(folder);
             ::chmod(QFile::encodeName(folder).constData(), 0755);
         }},
        {"a symlink to a private folder",
         [](const QString &folder, const QString &target) {
             QDir().mkpath(target);
             ::chmod(QFile::encodeName(target).constData(), 0700);
             // The link sits at the fallback path and leads to a 0700 folder of this user, so a
             // check that followed links would accept it.
             QFile::link(target, folder);
         }},
        {"a file", [](const QString &folder, const QString &) { QFile(folder).open(QIODevice::WriteOnly); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // Order matters: remove() takes away a file or link left by the previous row, and
        // removeRecursively() then handles a real folder. With the link still there, the second
        // call would work on the link's target.
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        c.plant(folder, target);
        // A new capture for each row, so a line logged for an earlier one cannot satisfy the check
        // below.
        CapturingLog log;

        EXPECT_FALSE(InstanceEndpoint::prepare(path(QStringLiteral("Work.app"))));
        EXPECT_FALSE(InstanceEndpoint::find(path(QStringLiteral("Work.app"))));
        EXPECT_TRUE(log.lines().contains(
            QStringLiteral("Umbel: instance channel: %1 is not a private folder of this user; not used").arg(Log::path(folder))))
            << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(QDir(target).isEmpty()) << "nothing was made through the link";
    }
}

TEST_F(InstanceEndpointTest, FolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    qunsetenv("XDG_RUNTIME_DIR");
    QDir().mkpath(fallback());
    ::chmod(QFile::encodeName(fallback()).constData(), 0700);
    // The folder already has mode 0700, so the owner is the only thing left to refuse it for.
    ASSERT_EQ(::chown(QFile::encodeName(fallback()).constData(), 54321, 54321), 0);

    EXPECT_FALSE(InstanceEndpoint::prepare(path(QStringLiteral("Work.app"))));
}
