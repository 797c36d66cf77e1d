// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bundles/editormode.h"
#include "model/stackidentity.h"

#include <QString>

#include <optional>

/** What the stack editor holds and decides, without widgets: the name and colour being
 *  typed, the name check, whether the form may be submitted and what the user is told will
 *  happen. */
class StackEditorForm final {
public:
    /** What a submission hands to the caller. */
    struct Submission {
        /** The trimmed name as typed and a colour as "#RRGGBB". */
        StackIdentity identity;
        /** A new stack is to be kept in the Dock; always false when editing. */
        bool keepInDock = false;

        bool operator==(const Submission &) const = default;
    };

    /** `pinned`: the edited stack is in the Dock; `running`: it runs. An initial colour that
     *  is no "#RRGGBB" colour becomes the default colour. */
    StackEditorForm(EditorMode mode, const StackIdentity &initial, bool pinned, bool running);

    const EditorMode &mode() const { return m_mode; }
    /** The name as typed and the colour last accepted, always "#RRGGBB". */
    const StackIdentity &identity() const { return m_identity; }
    void setName(const QString &name) { m_identity.name = name; }
    /** Takes a colour as ColorSwatch::normalized() reads it; other text leaves the colour as
     *  it was and counts as a colour problem until a colour is accepted again. */
    void setColorText(const QString &text);
    /** The colour text as last typed or chosen. */
    const QString &colorText() const { return m_colorText; }
    bool keepInDock() const { return m_keepInDock; }
    void setKeepInDock(bool keep) { m_keepInDock = keep && m_mode.isCreate(); }
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    /** Why the name cannot be used; nothing while it is empty or fine. */
    std::optional<QString> problem() const;
    /** Why the colour text is no colour; nothing when it is one. */
    std::optional<QString> colorProblem() const;
    bool canSubmit() const;
    Submission submission() const;

    /** What the user is told will happen once the form is submitted. */
    QString note() const;
    /** "New Stack" or "Edit Stack". */
    QString title() const;
    /** "Create" or "Save". */
    QString submitLabel() const;
    /** The error sheet's message. */
    QString errorTitle() const;

private:
    QString trimmedName() const { return m_identity.name.trimmed(); }

    EditorMode m_mode;
    StackIdentity m_identity;
    QString m_colorText;
    bool m_pinned = false;
    bool m_running = false;
    bool m_keepInDock = true;
    bool m_busy = false;
};
