// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/privatesessionbus.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

/** A test home whose process talks to a session bus of its own, for tests that play a dock or
 *  ask one: no dock of the test run's shared bus may answer them. */
class PrivateBusHome : public TestHome {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(PrivateSessionBus::address().isEmpty());
        TestHome::SetUp();
    }
};
