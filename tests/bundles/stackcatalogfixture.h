// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bundles/stackcatalog.h"

#include "bundles/bundleinfo.h"
#include "bundles/stackcloner.h"
#include "model/cloneerror.h"
#include "model/stackidentity.h"
#include "model/stacklock.h"
#include "model/stackstore.h"
#include "model/stackstoresettings.h"
#include "platform/bookmark.h"
#include "platform/defaults.h"
#include "platform/mainbundle.h"
#include "platform/paths.h"
#include "platform/processtable.h"
#include "platform/runningapplicationsobserver.h"
#include "platform/systemtools.h"
#include "platform/toolrunner.h"
#include "support/bundlefixture.h"
#include "support/capturinglog.h"
#include "support/childprocess.h"
#include "support/desktoptrash.h"
#include "support/heldsigning.h"
#include "support/taskfailure.h"
#include "support/testhome.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>

// Shared by the catalog's tests: stacks whose executable is a stand-in that reports its starts,
// the Dock's preferences with a restart command that leaves a marker, and a catalog.

// Far beyond the one-second scan and the launch of a small program.
inline constexpr int patienceMs = 10000;
inline const QString restartMarker = QStringLiteral("dock-restarted");
inline const QString changedMeanwhile = QStringLiteral(
    "Opening the stack for changes failed: the stack at that path changed meanwhile; the list was refreshed, try again");
inline const QString stillRunning = QStringLiteral("Quitting the stack failed: it is still running; try again");

inline int signalThatEnded(ChildProcess &child)
{
    const int status = child.reap();
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

class StackCatalogTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        stacks = StackIdentity::stacksFolder();
        QDir().mkpath(stacks);
        base = Paths::canonical(BundleFixture::make(
            path(QStringLiteral("Applications/Umbel.app")),
            {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("der.uzarudi.dazad")}}));
        ASSERT_TRUE(dock.setValue(QStringLiteral("umbel-restart-command"),
                                  QVariantList{QStringLiteral("/usr/bin/touch"), path(restartMarker)}));
    }

    void TearDown() override
    {
        // Stacks the catalog started are no children of the test: end whatever runs from here.
        const auto runsHere = [this] {
            QList<qint64> pids;
            for (const auto &[pid, executable] : ProcessTable::executables()) {
                if (executable.startsWith(home() + QLatin1Char('/')))
                    pids.append(pid);
            }
            return pids;
        };
        for (const qint64 pid : runsHere())
            ProcessTable::forceTerminate(pid);
        EXPECT_TRUE(QTest::qWaitFor([&] { return runsHere().isEmpty(); }, patienceMs));
        TestHome::TearDown();
    }

    /** A stack whose executable is the stand-in, named like its bundle. */
    QString makeStack(const QString &name, const QVariantMap &extra = {})
    {
        QVariantMap info{{QStringLiteral("CFBundleIdentifier"), identifierOf(name)},
                         {StackIdentity::nameKey, name},
                         {StackIdentity::colorKey, QStringLiteral("#336699")}};
        info.insert(extra);
        return Paths::canonical(BundleFixture::make(Paths::join(stacks, name + QStringLiteral(".app")), info,
                                                    BundleFixture::readFile(QStringLiteral(UMBEL_TEST_STANDIN))));
    }
    /** A stack made as the program makes them, signed ad hoc, with the stand-in inside. */
    static QString makeEditableStack(const QString &name)
    {
        const QString bundle = Paths::canonical(StackCloner::create({name, QStringLiteral("#336699")}));
        BundleFixture::writeFile(executableOf(bundle), BundleFixture::readFile(QStringLiteral(UMBEL_TEST_STANDIN)));
        ToolRunner::run(SystemTools::codesign(), {QStringLiteral("--force"), QStringLiteral("--sign"), QStringLiteral("-"), bundle}, 30);
        return bundle;
    }
    static QString identifierOf(const QString &name)
    {
        return QStringLiteral("der.uzarudi.dazad.stack.") + StackIdentity::slug(name);
    }
    static QString executableOf(const QString &bundle) { return bundle + QStringLiteral("/Contents/MacOS/Umbel"); }

    /** Stores the app list as the stack itself would. */
    static void storeApps(const QString &bundleID, const QStringList &paths)
    {
        QJsonArray entries;
        for (const QString &app : paths)
            entries.append(QJsonObject{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                                       {QStringLiteral("path"), app},
                                       {QStringLiteral("name"), Paths::baseName(app)}});
        Defaults(bundleID).setValue(StackStoreSettings::entriesKey, QJsonDocument(entries).toJson(QJsonDocument::Compact));
    }

    /** A Dock tile with the keys the Dock writes besides those the program reads. */
    static QVariantMap tileFor(const QString &bundle, qint64 guid)
    {
        const QVariantMap fileData{{QStringLiteral("_CFURLString"),
                                    QUrl::fromLocalFile(bundle + QLatin1Char('/')).toString(QUrl::FullyEncoded)},
                                   {QStringLiteral("_CFURLStringType"), qint64(15)}};
        return {{QStringLiteral("GUID"), guid},
                {QStringLiteral("tile-type"), QStringLiteral("file-tile")},
                {QStringLiteral("tile-data"),
                 QVariantMap{{QStringLiteral("book"), Bookmark::create(bundle)}, {QStringLiteral("file-data"), fileData}}}};
    }
    void pin(const QVariantList &tiles) { ASSERT_TRUE(dock.setValue(QStringLiteral("persistent-apps"), tiles)); }
    QVariantList tiles() { return dock.value(QStringLiteral("persistent-apps")).toList(); }
    bool dockRestarted() const { return QFile::exists(path(restartMarker)); }

    /** Every start of a stand-in: its bundle, then its arguments. */
    QStringList launches() const
    {
        const QString text = QString::fromUtf8(BundleFixture::readFile(path(QStringLiteral("launches"))));
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool waitForLaunches(qsizetype count) const
    {
        return QTest::qWaitFor([&] { return launches().size() >= count; }, patienceMs);
    }
    /** A stand-in started by the test, once it is ready. */
    std::unique_ptr<ChildProcess> start(const QString &bundle)
    {
        const qsizetype before = launches().size();
        auto child = std::make_unique<ChildProcess>(executableOf(bundle), QStringList());
        EXPECT_TRUE(waitForLaunches(before + 1));
        return child;
    }

    StackInfo listed(const QString &url) const
    {
        for (const StackInfo &info : catalog.stacks()) {
            if (info.path == url)
                return info;
        }
        ADD_FAILURE() << "not listed: " << url.toStdString();
        return {};
    }
    QStringList urls() const
    {
        QStringList result;
        for (const StackInfo &info : catalog.stacks())
            result.append(info.path);
        return result;
    }
    static bool lockIsFree(const QString &bundle) { return StackLock::tryAcquire(bundle) != nullptr; }

    /** Every bundle write from now on waits in its signing step until releaseSigning(). */
    void holdSigning() { m_heldSigning.emplace(home()); }
    bool signingWaits() const { return m_heldSigning && m_heldSigning->waits(); }
    void releaseSigning() const { m_heldSigning->release(); }
    /** Once a write waits in its signing step, runs `look` and lets the signing go on: only a
     *  running event loop gets there. */
    void releaseSigningWhenItWaits(std::function<void()> look)
    {
        m_release.setInterval(20);
        QObject::connect(&m_release, &QTimer::timeout, [this, look = std::move(look)] {
            if (!signingWaits())
                return;
            m_release.stop();
            look();
            releaseSigning();
        });
        m_release.start();
    }

    QString stacks;
    QString base;
    Defaults dock{QStringLiteral("com.apple.dock")};
    StackCatalog catalog;

private:
    std::optional<HeldSigning> m_heldSigning;
    QTimer m_release;
};
