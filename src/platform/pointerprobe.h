// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>

#include <chrono>
#include <future>
#include <optional>

/** Where the pointer is, asked of the X display in $DISPLAY over a connection of its own,
 *  for a process that has no window system of its own yet. The question goes out at
 *  construction, on a thread of its own, so the process can go on starting meanwhile. */
class PointerProbe {
public:
    /** Asks now; the answer counts only when it comes within `budget` (a stuck display cannot
     *  hold the caller up). */
    explicit PointerProbe(std::chrono::milliseconds budget);

    /** The pointer in the display's device pixels (origin top-left); nothing without a
     *  display, or when the display did not answer within the budget. Waits at most until
     *  the budget, counted from construction, is over; the same answer every time. */
    std::optional<QPointF> result();

    /** Asks and waits for the answer. */
    static std::optional<QPointF> devicePosition(std::chrono::milliseconds budget);

private:
    std::chrono::steady_clock::time_point m_deadline;
    std::future<std::optional<QPointF>> m_answer;
    std::optional<std::optional<QPointF>> m_result;
};
