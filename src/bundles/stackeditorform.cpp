// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/stackeditorform.h"

#include "bundles/colorswatch.h"
#include "bundles/stackediting.h"

// Holds what is typed and derives the rest from it: checks, button state and texts are worked out
// anew at each call, so no setter has to refresh them. Colour is kept twice, as raw text for the
// check and as the last accepted value for submission. canSubmit() combines both checks with the
// busy flag; submission() itself checks nothing, so callers ask canSubmit() first. The pinned flag
// is dropped for a new stack, and keeping in the Dock starts on only there.
StackEditorForm::StackEditorForm(EditorMode mode, const StackIdentity &initial, bool pinned, bool running)
    : m_mode(std::move(mode))
    , m_identity{initial.name, ColorSwatch::normalized(initial.colorHex).value_or(StackIdentity::defaultColor)}
    , m_colorText(m_identity.colorHex)
    , m_pinned(pinned && !m_mode.isCreate())
    , m_running(running)
    , m_keepInDock(m_mode.isCreate())
{
}

void StackEditorForm::setColorText(const QString &text)
{
    // The raw text is stored even when it is rejected: after an accepted #3B82F6, unreadable text
    // leaves #3B82F6 in the identity while colorProblem() reports the text.
    m_colorText = text;
    if (const std::optional<QString> color = ColorSwatch::normalized(text))
        m_identity.colorHex = *color;
}

std::optional<QString> StackEditorForm::problem() const
{
    // A blank name gives no message here; canSubmit() tests for it separately, so the form stays
    // blocked without an error.
    if (trimmedName().isEmpty())
        return std::nullopt;
    return StackEditing::nameProblem(m_identity.name, m_mode.bundle);
}

std::optional<QString> StackEditorForm::colorProblem() const
{
    if (ColorSwatch::normalized(m_colorText))
        return std::nullopt;
    return QStringLiteral("Type a color as #RRGGBB, for example #3B82F6.");
}

bool StackEditorForm::canSubmit() const
{
    return !m_busy && !trimmedName().isEmpty() && !problem() && !colorProblem();
}

StackEditorForm::Submission StackEditorForm::submission() const
{
    return {{trimmedName(), m_identity.colorHex}, m_keepInDock};
}

QString StackEditorForm::note() const
{
    if (m_mode.isCreate()) {
        if (m_keepInDock)
            return QStringLiteral("The new stack appears in the Dock and stays there.");
        return QStringLiteral("The new stack appears in the Dock. To keep it there: right-click its icon, "
                              "then Options › Keep in Dock.");
    }
    if (!m_running)
        return QStringLiteral("The change shows the next time the stack opens.");
    // Create mode has returned above, so the bundle is dereferenced unchecked: an editing mode
    // must carry one.
    if (StackEditing::restart(*m_mode.bundle, trimmedName(), m_pinned) == StackEditing::Restart::dockClick)
        return QStringLiteral("The stack quits to apply the change; click it in the Dock to open it with its new name.");
    return QStringLiteral("The stack restarts to apply the change.");
}

QString StackEditorForm::title() const
{
    return m_mode.isCreate() ? QStringLiteral("New Stack") : QStringLiteral("Edit Stack");
}

QString StackEditorForm::submitLabel() const
{
    return m_mode.isCreate() ? QStringLiteral("Create") : QStringLiteral("Save");
}

QString StackEditorForm::errorTitle() const
{
    return m_mode.isCreate() ? QStringLiteral("Could not create the stack") : QStringLiteral("Could not update the stack");
}
