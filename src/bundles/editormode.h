// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

/** Whether the stack editor makes a new stack or changes the one at a bundle. */
struct EditorMode {
    /** The stack being edited; nothing when creating. */
    std::optional<QString> bundle;

    static EditorMode create() { return {}; }
    static EditorMode edit(const QString &bundle) { return {bundle}; }
    bool isCreate() const { return !bundle; }

    bool operator==(const EditorMode &) const = default;
};
