// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/cloneerror.h"

#include <optional>

/** The CloneError the call throws, or nothing when it returns. */
template <typename F>
std::optional<CloneError> cloneErrorOf(F &&f)
{
    try {
        f();
    } catch (const CloneError &error) {
        return error;
    }
    return std::nullopt;
}
