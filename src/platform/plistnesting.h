// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

/** How deeply a property list nests, found by a flat scan of its bytes, so that hostile data
 *  never reaches a parser or a tree walk that recurses once per level. */
namespace PlistNesting {
/** True when no array, dictionary or set of the XML or binary property list lies more than
 *  `maxDepth` levels deep, the top level being 1. A binary list must also unfold into no more
 *  values than it has bytes: shared objects could otherwise multiply without end. False as
 *  well for data too malformed to tell. */
bool fits(const QByteArray &data, int maxDepth);
} // namespace PlistNesting
