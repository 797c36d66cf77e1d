// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/deleteconfirmation.h"

// Builds the wording and the deleting choices of the question, depending on whether the stack is
// pinned; the cancel label is not among the choices.
DeleteConfirmation DeleteConfirmation::of(const QString &name, bool pinned)
{
    DeleteConfirmation confirmation{
        QStringLiteral("Delete \u201C") + name + QStringLiteral("\u201D?"),
        QStringLiteral("The stack goes to the Trash; putting it back from the Trash restores it with its list of apps. "
                       "The apps themselves are not affected."),
        {}};
    // Without a Dock tile there is nothing to remove, so one plain choice is enough and the
    // message leaves out the Dock restart.
    if (!pinned) {
        confirmation.choices = {{QStringLiteral("Delete"), false}};
        return confirmation;
    }
    confirmation.message += QStringLiteral(" Removing its Dock icon restarts the Dock for a second.");
    confirmation.choices = {{QStringLiteral("Delete and Remove from Dock"), true},
                            {QStringLiteral("Delete, Keep Dock Icon"), false}};
    return confirmation;
}
