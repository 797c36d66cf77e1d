// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

/** The replies and events xcb hands out, freed with free() as it asks. */
namespace Xcb {

struct Free {
    void operator()(void *reply) const { std::free(reply); }
};

template <typename T>
using Reply = std::unique_ptr<T, Free>;

/** Takes a checked request's reply; a failed request (a window that vanished meanwhile)
 *  gives nothing. */
template <typename T>
Reply<T> take(T *reply, xcb_generic_error_t *error)
{
    std::free(error);
    return Reply<T>(reply);
}

} // namespace Xcb
