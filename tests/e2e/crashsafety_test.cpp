// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/bundleinfo.h"
#include "bundles/renamejournal.h"
#include "bundles/stackcloner.h"
#include "model/stackidentity.h"
#include "support/capturinglog.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <csignal>

namespace {

class CrashSafety : public TestHome {
protected:
    QStringList visibleEntries() const
    {
        return QDir(StackIdentity::stacksFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
};

// A create killed at any moment leaves no bundle or a whole, verifying one, and never a
// partial item that could be listed as a stack.
TEST_F(CrashSafety, KilledCreateLeavesNothingOrAWholeBundle)
{
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(runUmbel({QStringLiteral("--new-stack"), QStringLiteral("Probe")}).exitCode, 0);
    const qint64 fullRun = clock.elapsed();

    int whole = 0;
    int none = 0;
    // The last step is not killed, so a slower machine than the timed run still sees both
    // outcomes.
    for (int step = 0; step <= 13; ++step) {
        const QString name = QStringLiteral("Kill%1").arg(step);
        QProcess process;
        process.start(umbelExecutable(), {QStringLiteral("--new-stack"), name});
        ASSERT_TRUE(process.waitForStarted());
        if (step < 13) {
            QThread::msleep(fullRun * step / 10);
            ::kill(pid_t(process.processId()), SIGKILL);
        }
        process.waitForFinished(120000);

        const QString bundle = StackIdentity::stacksFolder() + QLatin1Char('/') + name + QStringLiteral(".app");
        if (QFileInfo::exists(bundle)) {
            ++whole;
            EXPECT_TRUE(StackCloner::isAdHocSigned(bundle)) << "step " << step;
            EXPECT_EQ(BundleInfo::read(bundle)->value(QStringLiteral("UmbelName")), name) << "step " << step;
        } else {
            ++none;
        }
        for (const QString &entry : visibleEntries())
            EXPECT_TRUE(entry == QStringLiteral("Probe.app") || entry.startsWith(QStringLiteral("Kill"))) << entry.toStdString();
    }
    EXPECT_GT(none, 0) << "no kill landed before the install";
    EXPECT_GT(whole, 0) << "not even the run left alone got to the install";

    // The next write in the folder removes the staging folders of the killed processes.
    ASSERT_EQ(runUmbel({QStringLiteral("--new-stack"), QStringLiteral("After")}).exitCode, 0);
    const QStringList all = QDir(StackIdentity::stacksFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : all)
        EXPECT_TRUE(entry.endsWith(QStringLiteral(".app"))) << "left behind: " << entry.toStdString();
}

// Renaming moves the folder before it rewrites the bundle. A kill in between used to leave the
// new folder with the old name and colour inside; the rename record now lets the next writer
// move it back, so every kill leaves the old stack or the new one, each whole.
TEST_F(CrashSafety, KilledRenameLeavesTheOldStackOrTheNewOne)
{
    const QString stacks = StackIdentity::stacksFolder();
    const auto bundle = [&](const QString &name) { return stacks + QLatin1Char('/') + name + QStringLiteral(".app"); };
    const auto edit = [&](const QString &from, const QString &to) {
        return QStringList{QStringLiteral("--edit-stack"), bundle(from), QStringLiteral("--name"), to,
                           QStringLiteral("--color"), QStringLiteral("#102030")};
    };
    ASSERT_EQ(runUmbel({QStringLiteral("--new-stack"), QStringLiteral("Probe")}).exitCode, 0);
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(runUmbel(edit(QStringLiteral("Probe"), QStringLiteral("Probed"))).exitCode, 0);
    const qint64 fullRun = clock.elapsed();

    int kept = 0;
    int renamed = 0;
    // The last step is not killed: a rename that finished must stay.
    for (int step = 0; step <= 13; ++step) {
        SCOPED_TRACE(step);
        const QString before = QStringLiteral("Kill%1").arg(step);
        const QString after = QStringLiteral("Done%1").arg(step);
        ASSERT_EQ(runUmbel({QStringLiteral("--new-stack"), before}).exitCode, 0);
        QProcess process;
        process.start(umbelExecutable(), edit(before, after));
        ASSERT_TRUE(process.waitForStarted());
        if (step < 13) {
            QThread::msleep(fullRun * step / 10);
            ::kill(pid_t(process.processId()), SIGKILL);
        }
        process.waitForFinished(120000);

        // Settled by a pass of a later writer or of the catalog; a pass that still finds a lock
        // held leaves the record to the next one, so passes are made until one settles it.
        CapturingLog log;
        const bool settled = QTest::qWaitFor([&] {
            RenameJournal::recover();
            return QDir(RenameJournal::folder()).entryList(QDir::Files).isEmpty();
        }, 20000);
        ASSERT_TRUE(settled) << log.lines().join(u'\n').toStdString();
        const bool old = QFileInfo::exists(bundle(before));
        ASSERT_NE(old, QFileInfo::exists(bundle(after))) << "exactly one of the two names must be there";
        const QString survivor = bundle(old ? before : after);
        const auto info = BundleInfo::read(survivor);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->value(QStringLiteral("UmbelName")), old ? before : after);
        if (!old) {
            EXPECT_EQ(info->value(QStringLiteral("UmbelColor")), QStringLiteral("#102030"));
        }
        EXPECT_TRUE(StackCloner::isAdHocSigned(survivor));
        ++(old ? kept : renamed);
    }
    EXPECT_GT(kept, 0) << "no kill landed before the rename finished";
    EXPECT_GT(renamed, 0) << "not even the run left alone got to the end";
    EXPECT_TRUE(QDir(RenameJournal::folder()).entryList(QDir::Files).isEmpty());
}

} // namespace
