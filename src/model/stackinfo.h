// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/stackidentity.h"
#include "model/stacklayout.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

/** One bundle as the catalog lists it: the base app, this program's own bundle or a stack. */
struct StackInfo {
    /** The bundle, symbolic links resolved and standardised; it identifies the entry. */
    QString path;
    QString bundleID;
    StackIdentity identity;
    /** Not a stack: the base app, or this program's own bundle outside the stacks folder. */
    bool isMain = false;
    /** The app paths the stack stores, in order. */
    QStringList appPaths;
    StackLayout layout = StackLayout::grid;
    /** The bundle's icon at 64 × 64 points, made for the sharpest screen. */
    QImage icon;
    /** Ad-hoc signed: only such bundles may be rewritten. */
    bool canEdit = false;
    /** The bundle's file number when it was listed; an edit or a deletion goes ahead only while
     *  the bundle at `path` still has it. Nothing when it was unreadable. */
    std::optional<quint64> fileID;

    bool operator==(const StackInfo &) const = default;
};
