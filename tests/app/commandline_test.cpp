// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "support/arguments.h"

#include <gtest/gtest.h>

namespace {

// Builds CommandLine objects from literal argument lists and checks the role they select, the
// value found for an option and the outcome thrown when an option has no value.
TEST(CommandLine, PicksTheRole)
{
    using Role = CommandLine::Role;
    EXPECT_EQ(CommandLine(args({"--new-stack", "A"})).role(), Role::createTool);
    // The creating role wins although its option comes after the editing one.
    EXPECT_EQ(CommandLine(args({"--edit-stack", "x", "--new-stack", "A"})).role(), Role::createTool);
    EXPECT_EQ(CommandLine(args({"--edit-stack", "x"})).role(), Role::editTool);
    // Options match as whole words, so "--new-stackx" is not taken for "--new-stack".
    EXPECT_EQ(CommandLine(args({"--quiet", "--new-stackx", "--restore=manager"})).role(), Role::application);
    EXPECT_EQ(CommandLine({}).role(), Role::application);
}

TEST(CommandLine, OptionValuesFollowTheFirstOccurrence)
{
    const CommandLine line(args({"--name", "One", "--name", "Two", "--color", "#000000"}));
    EXPECT_EQ(line.opt(QStringLiteral("--name")), QStringLiteral("One"));
    EXPECT_EQ(line.opt(QStringLiteral("--color")), QStringLiteral("#000000"));
    EXPECT_EQ(line.opt(QStringLiteral("--missing")), std::nullopt);
    // A single leading dash still makes a value; the next test shows that "--new-stack" does not.
    EXPECT_EQ(CommandLine(args({"--name", "-single-dash"})).opt(QStringLiteral("--name")), QStringLiteral("-single-dash"));
}

TEST(CommandLine, AMissingValueEndsWithTheUsageOfTheToolBeingRun)
{
    try {
        CommandLine(args({"--color", "--new-stack", "A"})).opt(QStringLiteral("--color"));
        // Reached only if opt() returns instead of throwing.
        FAIL() << "expected the usage outcome";
    } catch (const ToolOutcome &outcome) {
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, QByteArray("--color needs a value.\nUsage: Umbel --new-stack <name> [--color <#RRGGBB>]\n"));
        EXPECT_TRUE(outcome.out.isEmpty());
    }
}

} // namespace
