// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folders.h"

#include "support/testhome.h"

#include <QDir>

#include <pwd.h>
#include <unistd.h>

namespace {

// One change to the environment, applied before a case's folder is looked up.
struct Setting {
    const char *name;
    const char *value; // nullptr unsets the variable
};

struct Case {
    const char *title;
    std::vector<Setting> settings;
    // A plain function pointer, so the lookup happens in the loop once the case's variables are
    // set, not while the table is built.
    QString (*folder)();
    const char *expected; // "$HOME" stands for the test home
};

class FoldersTest : public TestHome {};

} // namespace

// All cases run in one process with the environment changing between them, so a folder remembered
// from an earlier case would give a wrong answer in a later one.
TEST_F(FoldersTest, FollowTheEnvironmentOnEveryCall)
{
    // Results are cleaned paths: "/conf//x/" becomes "/conf/x". A relative or empty XDG value
    // counts as not set and gives the default below the home folder.
    const Case cases[] = {
        {"home", {}, Folders::home, "$HOME"},
        {"home without trailing slash", {{"HOME", "/somewhere/else/"}}, Folders::home, "/somewhere/else"},
        {"user applications", {}, Folders::userApplications, "$HOME/Applications"},
        {"system applications", {}, Folders::systemApplications, "/Applications"},
        {"support from XDG", {{"XDG_DATA_HOME", "/data"}}, Folders::applicationSupport, "/data"},
        {"support default", {{"XDG_DATA_HOME", nullptr}}, Folders::applicationSupport, "$HOME/.local/share"},
        {"support ignores relative", {{"XDG_DATA_HOME", "relative/data"}}, Folders::applicationSupport,
         "$HOME/.local/share"},
        {"config from XDG", {{"XDG_CONFIG_HOME", "/conf//x/"}}, Folders::configHome, "/conf/x"},
        {"config default", {{"XDG_CONFIG_HOME", ""}}, Folders::configHome, "$HOME/.config"},
        {"runtime from XDG", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, Folders::runtime, "/run/user/7"},
        {"runtime falls back to temporary", {{"XDG_RUNTIME_DIR", nullptr}, {"TMPDIR", "/scratch"}},
         Folders::runtime, "/scratch"},
        {"temporary from TMPDIR", {}, Folders::temporary, "$HOME/.tmp"},
        {"temporary default", {{"TMPDIR", nullptr}}, Folders::temporary, "/tmp"},
    };
    for (const Case &c : cases) {
        // Starts each case from the test home again. Otherwise HOME=/somewhere/else/ from the
        // second case would still hold in the third, which expects $HOME/Applications.
        useTestHome(home());
        for (const Setting &s : c.settings) {
            // An empty string is still a value: the variable then exists but is empty, which is
            // another state than being unset.
            if (s.value)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
        // "$HOME/.config" becomes the test home followed by "/.config"; expectations such as
        // "/data" pass through unchanged.
        const QString expected = QString::fromUtf8(c.expected).replace(QStringLiteral("$HOME"), home());
        EXPECT_EQ(c.folder(), expected) << c.title;
    }
}

TEST_F(FoldersTest, HomeFallsBackToThePasswordDatabase)
{
    // getpwuid returns null for a user without an entry, so the test stops there before it reads
    // pw_dir.
    const passwd *entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    qunsetenv("HOME");
    EXPECT_EQ(Folders::home(), QDir::cleanPath(QString::fromLocal8Bit(entry->pw_dir)));
    // An empty HOME must lead to the same fallback as a missing one.
    qputenv("HOME", "");
    EXPECT_EQ(Folders::home(), QDir::cleanPath(QString::fromLocal8Bit(entry->pw_dir)));
}
