// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/fanlayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Fan metrics in points at scale 1: the room kept free above the Dock,
// the arc's radius and reach, and the most items any arc can spread.
constexpr double headroom = 40;
constexpr double arcRadius = 190;
constexpr double arcReach = 1700;
constexpr int spreadCap = 40;
// Far beyond the spread cap, so limiting the first guess changes no result.
constexpr double guessCap = 1000;

/** How far the arc bends sideways after `steps` items. */
double bend(double pitch, double steps)
{
    return arcRadius * std::sin(std::atan(pitch * steps / arcReach));
}

} // namespace

namespace FanLayout {

int maxItems(double scale, double availableHeight)
{
    const double pitch = basePitch * scale;
    const double height = availableHeight - headroom;

    const double guess = std::trunc(height / pitch);
    int n = guess >= 1 ? static_cast<int>(std::min(guess, guessCap)) : 0;
    while (n >= 2) {
        const double bow = bend(pitch, n - 1) - pitch / 4;
        const double need = pitch * n + std::max(bow, 0.0);
        if (height >= need)
            break;
        if (n <= 2) {
            n = 1;
            break;
        }
        --n;
    }

    // Past this many items the arc would bend further than one pitch sideways.
    int spread = 1;
    while (bend(pitch, spread) < pitch && spread < spreadCap)
        ++spread;

    return std::max(std::min(spread, n), 1);
}

} // namespace FanLayout
