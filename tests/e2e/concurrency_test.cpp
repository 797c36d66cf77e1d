// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/bundleinfo.h"
#include "bundles/stackcloner.h"
#include "model/stackidentity.h"
#include "platform/defaults.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <memory>
#include <vector>

namespace {

/** How many processes race. CI runs the writers of a defaults domain with 100 writes each,
 *  which take some 15 s under the sanitizers; `--full-size` runs 1,000 each, some 150 s,
 *  as each write waits for the disk under the domain's lock. */
struct RaceSize {
    int creators = 64;
    int editors = 16;
    int writers = 16;
    int writesEach = 100;
};

RaceSize raceSize()
{
    RaceSize size;
    if (QCoreApplication::arguments().contains(QStringLiteral("--full-size")))
        size.writesEach = 1000;
    return size;
}

class Concurrency : public TestHome {
protected:
    /** Starts the processes at once, one per argument list, and waits for them all. */
    static std::vector<std::unique_ptr<QProcess>> race(const QString &program, const std::vector<QStringList> &arguments)
    {
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QStringList &each : arguments) {
            processes.push_back(std::make_unique<QProcess>());
            processes.back()->start(program, each);
        }
        for (auto &process : processes)
            EXPECT_TRUE(process->waitForFinished(600000));
        return processes;
    }

    static QStringList stacksFolderEntries()
    {
        return QDir(StackIdentity::stacksFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(Concurrency, CreatorsOfOneNameGiveOneStack)
{
    const std::vector<QStringList> arguments(std::size_t(raceSize().creators),
                                             {QStringLiteral("--new-stack"), QStringLiteral("Same")});
    const auto processes = race(umbelExecutable(), arguments);

    const QByteArray busy = "Creating the stack failed: another process is working on \u201CSame\u201D\n";
    const QByteArray exists = "A stack called \u201CSame\u201D already exists in Umbels.\n";
    int successes = 0;
    for (const auto &process : processes) {
        const QByteArray err = process->readAllStandardError();
        if (process->exitCode() == 0) {
            ++successes;
            EXPECT_EQ(err, QByteArray());
        } else {
            EXPECT_EQ(process->exitCode(), 1);
            EXPECT_TRUE(err == busy || err == exists) << err.toStdString();
            EXPECT_EQ(process->readAllStandardOutput(), QByteArray());
        }
    }
    EXPECT_EQ(successes, 1);
    const QString bundle = StackIdentity::stacksFolder() + QStringLiteral("/Same.app");
    EXPECT_EQ(runProcess(buildHelper(QStringLiteral("codesign")), {QStringLiteral("--verify"), bundle}).exitCode, 0);
    EXPECT_EQ(stacksFolderEntries(), QStringList{QStringLiteral("Same.app")});
}

// Each editor asks for a colour of its own; the bundle ends with one of the colours whose
// editors succeeded, whole and signed.
TEST_F(Concurrency, EditorsOfOneStackEachSucceedOrFindItBusy)
{
    ASSERT_EQ(runUmbel({QStringLiteral("--new-stack"), QStringLiteral("Same")}).exitCode, 0);
    const QString bundle = StackIdentity::stacksFolder() + QStringLiteral("/Same.app");
    std::vector<QStringList> arguments;
    for (int i = 0; i < raceSize().editors; ++i)
        arguments.push_back({QStringLiteral("--edit-stack"), bundle, QStringLiteral("--color"),
                             QStringLiteral("#1020%1").arg(i, 2, 16, QLatin1Char('0')).toUpper()});
    const auto processes = race(umbelExecutable(), arguments);

    QStringList applied;
    for (std::size_t i = 0; i < processes.size(); ++i) {
        QProcess &process = *processes[i];
        const QByteArray err = process.readAllStandardError();
        if (process.exitCode() == 0) {
            applied.append(arguments[i].last());
            EXPECT_EQ(err, QByteArray());
            EXPECT_EQ(process.readAllStandardOutput(), bundle.toUtf8() + '\n');
        } else {
            EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
            EXPECT_EQ(err, QByteArray("The stack is busy (another process holds it).\n"));
        }
    }
    ASSERT_FALSE(applied.isEmpty());
    const auto info = BundleInfo::read(bundle);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value(QStringLiteral("UmbelName")), QStringLiteral("Same"));
    EXPECT_TRUE(applied.contains(info->value(QStringLiteral("UmbelColor")).toString()))
        << info->value(QStringLiteral("UmbelColor")).toString().toStdString();
    EXPECT_EQ(runProcess(buildHelper(QStringLiteral("codesign")), {QStringLiteral("--verify"), bundle}).exitCode, 0);
    EXPECT_EQ(stacksFolderEntries(), QStringList{QStringLiteral("Same.app")});
}

TEST_F(Concurrency, WritersOfOneDefaultsDomainLoseNoWrite)
{
    const RaceSize size = raceSize();
    const QString domain = QStringLiteral("der.uzarudi.dazad.race");
    std::vector<QStringList> arguments;
    for (int i = 0; i < size.writers; ++i)
        arguments.push_back({domain, QStringLiteral("writer%1").arg(i), QString::number(size.writesEach)});
    const auto processes = race(QStringLiteral(UMBEL_TEST_DEFAULTS_WRITER), arguments);

    QVariantMap expected;
    for (std::size_t i = 0; i < processes.size(); ++i) {
        EXPECT_EQ(processes[i]->exitCode(), 0) << processes[i]->readAllStandardError().toStdString();
        EXPECT_EQ(processes[i]->readAllStandardOutput(), QByteArray("lost 0 failed 0\n"));
        expected.insert(arguments[i].at(1), qint64(size.writesEach));
    }
    EXPECT_EQ(Defaults(domain).dictionary(), expected);
}

} // namespace
