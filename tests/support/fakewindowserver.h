// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/windowserver.h"

/** A window server that lists the windows a test gives it and does nothing else. */
class FakeWindowServer final : public WindowServer {
public:
    FakeWindowServer() = default;
    explicit FakeWindowServer(QList<Window> windows)
        : list(std::move(windows))
    {
    }

    /** Frontmost first. */
    QList<Window> list;
    /** How often the windows were asked for. */
    mutable int asked = 0;

    QList<Window> windows() const override
    {
        ++asked;
        return list;
    }
    bool hideApplication(qint64) const override { return false; }
    bool activateApplication(qint64) const override { return false; }
};
