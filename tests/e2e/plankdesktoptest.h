// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/applicationentry.h"
#include "support/desktopsession.h"
#include "support/testhome.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

/** A desktop with the real Plank as its dock, in the test's home: the fixture of the tests
 *  that drive stacks as a user of Plank does. A test that started stacks ends them in its own
 *  TearDown before this one ends the desktop. */
class PlankDesktopTest : public TestHome {
protected:
    void SetUp() override
    {
        TestHome::SetUp();
        session.emplace();
        ASSERT_TRUE(session->ready()) << session->problem().toStdString();
        const QString problem = session->startPlank();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
    void TearDown() override
    {
        session.reset();
        TestHome::TearDown();
    }

    /** The URI Plank names the stack's launcher by. */
    static QString entryURI(const QString &desktopId)
    {
        return QUrl::fromLocalFile(ApplicationEntry(desktopId).path()).toString();
    }
    /** Whether Plank keeps a launcher for the stack. */
    static bool inPlank(const QString &desktopId)
    {
        return DesktopSession::plank(QStringLiteral("GetPersistentApplications"))
            .contains(QLatin1Char('\'') + entryURI(desktopId) + QLatin1Char('\''));
    }

    std::optional<DesktopSession> session;
};
