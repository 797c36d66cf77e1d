// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fullscreenwatchx11.h"
#include "platform/windowserverx11.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Registered to run with DISPLAY unset, while every other suite has the virtual X server.
TEST(NoWindowServer, AnswersNothingWithoutADisplay)
{
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run with DISPLAY unset";
    EXPECT_FALSE(WindowServerX11::connect());
    EXPECT_TRUE(WindowServer::system().windows().isEmpty());
    EXPECT_FALSE(WindowServer::system().hideApplication(::getpid()));
    EXPECT_FALSE(WindowServer::system().activateApplication(::getpid()));
}

TEST(NoWindowServer, NothingLooksFullScreenWithoutADisplay)
{
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run with DISPLAY unset";
    EXPECT_FALSE(FullScreenWatchX11::connectToDisplay());
    EXPECT_EQ(FullScreenWatch::create()->fullScreenDisplays(), QSet<quint32>{});
}

} // namespace
