// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/cloneerror.h"

#include "platform/paths.h"

// Builds the errors of stack operations and turns each into the message shown to the user. The
// constructor stores two plain strings and a lock without knowing their meaning; the factory of
// each kind decides what goes where, and description() reads them back by the same order. A
// factory, its case in description() and the header's accessors for that kind therefore have to
// change together.
CloneError::CloneError(Kind kind, QString first, QString second, std::shared_ptr<StackLock> lock)
    : m_kind(kind)
    , m_first(std::move(first))
    , m_second(std::move(second))
    , m_lock(std::move(lock))
{
}

CloneError CloneError::alreadyExists(const QString &name)
{
    return CloneError(Kind::alreadyExists, name);
}

CloneError CloneError::tool(const QString &step, const QString &detail)
{
    // The step goes first: "Dock" and "no reply" read as "Dock failed: no reply".
    return CloneError(Kind::tool, step, detail);
}

CloneError CloneError::icon(const QString &detail)
{
    // The detail sits in the first string here, not the second as for tool(), which is why
    // detail() asks for the kind.
    return CloneError(Kind::icon, detail);
}

CloneError CloneError::deletedIconKept(const QString &name)
{
    return CloneError(Kind::deletedIconKept, name);
}

// first is the new location, second the reason.
CloneError CloneError::renamedOnly(const QString &newLocation, const QString &reason, std::shared_ptr<StackLock> lock)
{
    // The error shares ownership of the lock, so the lock object lives at least as long as a copy
    // of the error does and the catcher can take it over through lock().
    return CloneError(Kind::renamedOnly, newLocation, reason, std::move(lock));
}

CloneError CloneError::invalidName()
{
    return CloneError(Kind::invalidName);
}

CloneError CloneError::reservedName()
{
    return CloneError(Kind::reservedName);
}

CloneError CloneError::plist()
{
    return CloneError(Kind::plist);
}

CloneError CloneError::notOurBundle()
{
    return CloneError(Kind::notOurBundle);
}

CloneError CloneError::notOpenedYet()
{
    return CloneError(Kind::notOpenedYet);
}

CloneError CloneError::changedSinceSigned()
{
    return CloneError(Kind::changedSinceSigned);
}

// Payloads are concatenated, never passed through arg(): a name may contain "%1".
QString CloneError::description() const
{
    // There is no default label, so a compiler that checks enum switches can point out a new kind
    // without a message.
    switch (m_kind) {
    case Kind::alreadyExists:
        return QStringLiteral("A stack called “") + m_first + QStringLiteral("” already exists in Umbels.");
    case Kind::tool:
        return m_first + QStringLiteral(" failed: ") + m_second;
    case Kind::icon:
        return QStringLiteral("Could not render the icon (") + m_first + QStringLiteral(").");
    case Kind::deletedIconKept:
        return QStringLiteral("“") + m_first
            + QStringLiteral("” is in the Trash, but its Dock icon couldn't be removed. Drag it out of the Dock.");
    case Kind::renamedOnly:
        // The reason opens the message and gets no punctuation here, so callers have to pass a
        // complete sentence. The location is a path, of which only the base name is shown.
        return m_second + QStringLiteral(" The stack is now called “") + Paths::baseName(m_first)
            + QStringLiteral("” and keeps its previous look.");
    case Kind::invalidName:
        return QStringLiteral("Give the stack a name: up to 40 characters, no / or :, not starting with a dot.");
    case Kind::reservedName:
        return QStringLiteral("“Umbel” is the name of the app itself; pick another one.");
    case Kind::plist:
        return QStringLiteral("Could not update the bundle's Info.plist.");
    case Kind::notOurBundle:
        return QStringLiteral("This stack's app bundle has been changed outside Umbel, so Umbel won't write into it.");
    case Kind::notOpenedYet:
        return QStringLiteral("This stack was downloaded and hasn't been opened yet. Open it once, then try again.");
    case Kind::changedSinceSigned:
        return QStringLiteral("This copy of Umbel has been changed since it was signed, so Umbel won't make stacks "
                              "from it. Install Umbel again.");
    }
    // Reached only by a value outside the enum.
    return {};
}
