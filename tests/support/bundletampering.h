// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <vector>

/** Changes made to a signed bundle behind the program's back, each of which breaks its
 *  signature: for the tests that such a bundle is never rewritten or copied. */
namespace BundleTampering {

struct Change {
    const char *name;
    std::function<void(const QString &bundle)> apply;
};

/** A file changed, a file added, a symlink planted that points out of the bundle, and the
 *  executable given a second name (a hard link) in `outside`, a folder of the test's. */
std::vector<Change> insideContents(const QString &outside);

} // namespace BundleTampering
