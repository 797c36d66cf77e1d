// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/testhome.h"

#include "bundles/codetrust.h"
#include "model/shareddefaults.h"
#include "platform/defaults.h"
#include "platform/mainbundle.h"
#include "platform/systemlog.h"
#include "platform/trashmover.h"

#include <QDir>

// Gives each test a home of its own by changing the process's environment, which child processes
// inherit, and resetting state kept between tests. SetUp() makes the temporary folder and hands it
// to useTestHome(); the folder goes when the fixture does. home() and path() need that folder, so
// they work only after SetUp().
void useTestHome(const QString &home)
{
    const auto set = [](const char *name, const QString &value) {
        qputenv(name, QFile::encodeName(value));
    };
    set("HOME", home);
    set("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    set("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    set("XDG_RUNTIME_DIR", home + QStringLiteral("/.run"));
    set("TMPDIR", home + QStringLiteral("/.tmp"));
    // As the session's own: only its user may enter it.
    QDir().mkpath(home + QStringLiteral("/.run"));
    // Mode 0700.
    QFile::setPermissions(home + QStringLiteral("/.run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(home + QStringLiteral("/.tmp"));
    Defaults::resetRegisteredForTesting();
    SharedDefaults::resetForTesting();
    CodeTrust::setMakerForTesting({}, {});
    SystemLog::setSink(nullptr);
    TrashMover::resetForTesting();
    MainBundle::setPathForTesting(buildBundle());
}

void TestHome::SetUp()
{
    // Static, so it is read once, in the first SetUp(), before that call redirects TMPDIR.
    static const QString base = QDir::tempPath();
    m_dir.emplace(base + QStringLiteral("/umbel-test-XXXXXX"));
    // On failure this leaves SetUp() before the environment is pointed at a folder that does not
    // exist.
    ASSERT_TRUE(m_dir->isValid());
    useTestHome(m_dir->path());
}

void TestHome::TearDown()
{
    // A sink set by the test may refer to things that end with it.
    SystemLog::setSink(nullptr);
}

QString TestHome::path(const QString &relative) const
{
    return m_dir->path() + QLatin1Char('/') + relative;
}

QString buildBundle()
{
    return QStringLiteral(UMBEL_TEST_BUNDLE);
}

QString buildHelper(const QString &name)
{
    return buildBundle() + QStringLiteral("/Contents/Helpers/") + name;
}
