// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/cloneerror.h"

#include <gtest/gtest.h>

namespace {

// Checks the kind, the user-facing text and the extra data of each CloneError made here. The first
// test runs a table of factory results against exact messages, the second feeds in payloads that
// look like placeholders, and the third follows how renamedOnly turns a bundle's path into the
// stack's name. Messages are held as UTF-8 because what() is compared byte by byte, while
// description() is compared as a QString decoded from the same literal.
struct Case {
    CloneError error;
    CloneError::Kind kind;
    const char *message; // UTF-8
};

TEST(CloneError, everyCaseHasItsExactMessage)
{
    // The texts are matched to the letter, curly quotes and full stops included, so a change of
    // wording in CloneError has to be made here as well. For renamedOnly the name in the message
    // comes from the path: ".../Tools.app" gives "Tools".
    const Case cases[] = {
        {CloneError::alreadyExists(QStringLiteral("Work")), CloneError::Kind::alreadyExists,
         "A stack called \u201CWork\u201D already exists in Umbels."},
        {CloneError::tool(QStringLiteral("codesign"), QStringLiteral("timed out")), CloneError::Kind::tool,
         "codesign failed: timed out"},
        {CloneError::icon(QStringLiteral("no image")), CloneError::Kind::icon, "Could not render the icon (no image)."},
        {CloneError::deletedIconKept(QStringLiteral("Games")), CloneError::Kind::deletedIconKept,
         "\u201CGames\u201D is in the Trash, but its Dock icon couldn't be removed. Drag it out of the Dock."},
        {CloneError::renamedOnly(QStringLiteral("/home/u/Applications/Umbels/Tools.app"),
                                 QStringLiteral("The icon could not be drawn."), nullptr),
         CloneError::Kind::renamedOnly,
         "The icon could not be drawn. The stack is now called \u201CTools\u201D and keeps its previous look."},
        {CloneError::invalidName(), CloneError::Kind::invalidName,
         "Give the stack a name: up to 40 characters, no / or :, not starting with a dot."},
        {CloneError::reservedName(), CloneError::Kind::reservedName,
         "\u201CUmbel\u201D is the name of the app itself; pick another one."},
        {CloneError::plist(), CloneError::Kind::plist, "Could not update the bundle's Info.plist."},
        {CloneError::notOurBundle(), CloneError::Kind::notOurBundle,
         "This stack's app bundle has been changed outside Umbel, so Umbel won't write into it."},
        {CloneError::notOpenedYet(), CloneError::Kind::notOpenedYet,
         "This stack was downloaded and hasn't been opened yet. Open it once, then try again."},
        {CloneError::changedSinceSigned(), CloneError::Kind::changedSinceSigned,
         "This copy of Umbel has been changed since it was signed, so Umbel won't make stacks from it. "
         "Install Umbel again."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.error.kind(), c.kind);
        EXPECT_EQ(c.error.description(), QString::fromUtf8(c.message));
        // Compares the characters, not the pointers, so what() has to return the same UTF-8 text
        // as description().
        EXPECT_STREQ(c.error.what(), c.message);
    }
}

// Payloads are user text: they go in as they are, placeholders and quotes included.
TEST(CloneError, payloadsAreInsertedLiterally)
{
    EXPECT_EQ(CloneError::alreadyExists(QStringLiteral("%1 \u201C%2")).description(),
              QStringLiteral("A stack called \u201C%1 \u201C%2\u201D already exists in Umbels."));
    // Filling a pattern one argument at a time would fail here: "%1 failed: %2" becomes "Step %1
    // failed: %2", and the next argument would then replace the %1 that came with the first
    // payload.
    EXPECT_EQ(CloneError::tool(QStringLiteral("Step %1"), QStringLiteral("%2 and %1")).description(),
              QStringLiteral("Step %1 failed: %2 and %1"));
    // An empty reason leaves the colon and the space after it in place.
    EXPECT_EQ(CloneError::tool(QStringLiteral("Creating the stack"), QString()).description(),
              QStringLiteral("Creating the stack failed: "));
}

TEST(CloneError, renamedOnlyNamesTheNewBundleWithoutItsExtension)
{
    // Only the last extension goes, so "My.Stack.app" keeps its inner dot; a slash at the end does
    // not hide the name, and a path without an extension gives its last part whole.
    const struct {
        const char *location;
        const char *name;
    } cases[] = {
        {"/a/Umbels/My.Stack.app", "My.Stack"},
        {"/a/Umbels/Plain.app/", "Plain"},
        {"/a/Umbels/NoExtension", "NoExtension"},
    };
    for (const auto &c : cases) {
        const CloneError error = CloneError::renamedOnly(QString::fromUtf8(c.location), QStringLiteral("Why."), nullptr);
        EXPECT_EQ(error.description(), QStringLiteral("Why. The stack is now called \u201C") + QString::fromUtf8(c.name)
                      + QStringLiteral("\u201D and keeps its previous look."))
            << c.location;
        // The location comes back exactly as given, with the slash at its end in the "Plain.app/"
        // case, although the message leaves it out.
        EXPECT_EQ(error.newLocation(), QString::fromUtf8(c.location));
        // The reason is the bare text passed in, without the sentence that description() adds to
        // it.
        EXPECT_EQ(error.reason(), QStringLiteral("Why."));
    }
}

} // namespace
