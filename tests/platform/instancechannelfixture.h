// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/instancechannel.h"
#include "platform/launchrequest.h"
#include "support/testhome.h"

#include <QList>
#include <QProcess>

#include <future>
#include <memory>
#include <ostream>

void PrintTo(const LaunchRequest &request, std::ostream *out);

/** A test home with one bundle, an identifier no other test process uses on the shared bus,
 *  and the means to watch a channel and to forward without blocking the event loop. */
class InstanceChannelFixture : public TestHome {
protected:
    static constexpr int patienceMs = 10000;

    void SetUp() override;

    QString bundle() const { return path(QStringLiteral("Work.app")); }
    /** Unique to this test process, so parallel tests do not meet on the bus. */
    static QString identifier();
    /** The channel of bundle(), whose requests land in requests(). */
    std::unique_ptr<InstanceChannel> claim();
    QList<LaunchRequest> &requests() { return m_requests; }
    /** Waits (serving the event loop) until `count` requests arrived. */
    bool waitForRequests(qsizetype count);

    /** Forwards on another thread; the event loop must run for the primary to answer. */
    std::future<bool> forwardInBackground(const LaunchRequest &request);
    /** Waits for a forward started with forwardInBackground and gives its answer. */
    static bool answer(std::future<bool> &forward);

    /** Starts the probe program (see instanceprobe.cpp) with the current environment. */
    static void startProbe(QProcess &process, const QStringList &arguments);
    /** Starts the probe as primary of bundle() and waits for its first line: true when it
     *  became primary. */
    bool startPrimaryProbe(QProcess &process);

    /** A uid nobody on this machine has. */
    static uid_t unusedUid();
    /** True when the test may act as another user (chown, setuid). */
    static bool mayActAsAnotherUser();

private:
    QList<LaunchRequest> m_requests;
};
