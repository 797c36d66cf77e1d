// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/bundleinfo.h"
#include "bundles/stackcloner.h"
#include "model/stackidentity.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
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
    for (int step = 0; step <= 12; ++step) {
        const QString name = QStringLiteral("Kill%1").arg(step);
        QProcess process;
        process.start(umbelExecutable(), {QStringLiteral("--new-stack"), name});
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(fullRun * step / 10);
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished();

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
    EXPECT_GT(whole, 0) << "no run got to the install";

    // The next write in the folder removes the staging folders of the killed processes.
    ASSERT_EQ(runUmbel({QStringLiteral("--new-stack"), QStringLiteral("After")}).exitCode, 0);
    const QStringList all = QDir(StackIdentity::stacksFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : all)
        EXPECT_TRUE(entry.endsWith(QStringLiteral(".app"))) << "left behind: " << entry.toStdString();
}

} // namespace
