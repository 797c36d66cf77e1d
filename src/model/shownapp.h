// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

/** One app as a stack's icon shows it: where it is and when it last changed, which is all the
 *  icon's fingerprint needs. */
struct ShownApp {
    QString path;
    /** The bundle's modification date; nothing when it could not be read. */
    std::optional<QDateTime> modified;

    bool operator==(const ShownApp &) const = default;
};
