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
        // The iterator starts at screen 0 and is stepped to the one $DISPLAY names: ":0.1" takes
        // one step.
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem > 0) {
            const auto cookie = xcb_query_pointer(connection, screens.data->root);
            xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(connection, cookie, nullptr);
            // Without same_screen the pointer is on another screen than the root asked about.
            if (reply && reply->same_screen)
                position = QPointF(reply->root_x, reply->root_y);
            std::free(reply);
        }
    }
    // Needed after a failed connect too, as xcb_connect() returns an object to release even then.
    xcb_disconnect(connection);
    return position;
}

} // namespace

PointerProbe::PointerProbe(std::chrono::milliseconds budget)
    : m_deadline(std::chrono::steady_clock::now() + budget)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        // Fills the outer optional with an empty inner one: the answer is known to be none, so
        // result() never touches the future, which has no state here.
        m_result.emplace();
        return;
    }
    // The caller stops waiting at the budget; a late answer goes nowhere and its thread ends
    // with the process.
    auto answer = std::make_shared<std::promise<std::optional<QPointF>>>();
    m_answer = answer->get_future();
    // The thread shares ownership of the promise, so it can still set its value after the probe is
    // destroyed.
    std::thread([answer] { answer->set_value(query()); }).detach();
}

std::optional<QPointF> PointerProbe::result()
{
    // A future's get() works only once, so the outcome is kept, a missed deadline included.
    if (!m_result)
        m_result = m_answer.wait_until(m_deadline) == std::future_status::ready ? m_answer.get() : std::nullopt;
    return *m_result;
}

std::optional<QPointF> PointerProbe::devicePosition(std::chrono::milliseconds budget)
{
    return PointerProbe(budget).result();
}
