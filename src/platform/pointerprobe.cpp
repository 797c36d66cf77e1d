// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pointerprobe.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

namespace {

std::optional<QPointF> query()
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    std::optional<QPointF> position;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem > 0) {
            const auto cookie = xcb_query_pointer(connection, screens.data->root);
            xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(connection, cookie, nullptr);
            if (reply && reply->same_screen)
                position = QPointF(reply->root_x, reply->root_y);
            std::free(reply);
        }
    }
    xcb_disconnect(connection);
    return position;
}

} // namespace

std::optional<QPointF> PointerProbe::devicePosition(std::chrono::milliseconds budget)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::nullopt;
    // The query runs beside the caller, which stops waiting at the budget; a late answer
    // goes nowhere and its thread ends with the process.
    auto answer = std::make_shared<std::promise<std::optional<QPointF>>>();
    std::future<std::optional<QPointF>> result = answer->get_future();
    std::thread([answer] { answer->set_value(query()); }).detach();
    if (result.wait_for(budget) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}
