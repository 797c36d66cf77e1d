// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/availableupdate.h"
#include "model/updatestatus.h"

#include <optional>

/** What the shared update records say for the base app this process follows. */
struct UpdateRecords {
    /** Whether there is a base app to follow. */
    enum class BaseApp {
        /** One that can be updated. */
        found,
        /** One runs, but no running one is a build that can be updated. */
        unavailableBuild,
        /** None runs and none is installed. */
        none,
    };

    BaseApp baseApp = BaseApp::none;
    /** The offer, when it applies to that base app. */
    std::optional<AvailableUpdate> offer;
    /** The base app's last check or installation, when that base app recorded it. */
    std::optional<UpdateStatus> status;

    bool operator==(const UpdateRecords &) const = default;
};
