// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/stackcloner.h"
#include "model/stackidentity.h"
#include "support/testhome.h"
#include "support/umbelprocess.h"

#include <QDir>
#include <QProcess>

#include <memory>
#include <vector>

namespace {

class Concurrency : public TestHome {};

TEST_F(Concurrency, EightCreatorsOfOneNameGiveOneStack)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < 8; ++i) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(umbelExecutable(), {QStringLiteral("--new-stack"), QStringLiteral("Same")});
    }
    const QByteArray busy = "Creating the stack failed: another process is working on \u201CSame\u201D\n";
    const QByteArray exists = "A stack called \u201CSame\u201D already exists in Umbels.\n";
    int successes = 0;
    for (auto &process : processes) {
        ASSERT_TRUE(process->waitForFinished(120000));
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
    EXPECT_TRUE(StackCloner::isAdHocSigned(bundle));
    EXPECT_EQ(QDir(StackIdentity::stacksFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Same.app")});
}

} // namespace
