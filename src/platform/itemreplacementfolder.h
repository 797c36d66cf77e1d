// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/uniquefd.h"

#include <QString>

/** A hidden staging folder beside a target, on the target's file system by construction.
 *  It holds a lock on itself while its owner lives, so the next staging folder made in the
 *  same parent removes those left behind by processes that died mid-write. */
class ItemReplacementFolder final {
public:
    /** Creates the folder in `parent`; throws SystemError when it cannot. */
    explicit ItemReplacementFolder(const QString &parent);
    /** Removes the folder and everything in it; failures are ignored. */
    ~ItemReplacementFolder();
    ItemReplacementFolder(const ItemReplacementFolder &) = delete;
    ItemReplacementFolder &operator=(const ItemReplacementFolder &) = delete;

    QString path() const { return m_path; }
    /** True for names of staging folders, which listings of bundles must skip. */
    static bool isStagingName(const QString &fileName);
    /** Removes the staging folders in `parent` whose owners are gone. */
    static void sweep(const QString &parent);

private:
    QString m_path;
    UniqueFd m_lock;
};
