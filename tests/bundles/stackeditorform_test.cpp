// SPDX-License-Identifier: GPL-3.0-or-later
#include "bundles/stackeditorform.h"

#include "bundles/colorswatch.h"
#include "model/cloneerror.h"
#include "model/stackidentity.h"
#include "platform/paths.h"
#include "support/bundlefixture.h"
#include "support/testhome.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Checks the state behind creating or editing a stack, with no window involved. A form is built in
// one of the two modes, typed input goes through its setters, and the tests read back what it
// derives: name and colour problems, whether it can be submitted, the submission and the note. Two
// bundles in a fresh home, Games and Work, give the names something to clash with. The last test
// covers ColorSwatch alone and needs no home.
const QString red = QStringLiteral("#EF4444");

class StackEditorFormTest : public TestHome {
protected:
    void SetUp() override
    {
        // Comes first, because the bundles below must land in the fresh home it sets up.
        TestHome::SetUp();
        games = Paths::canonical(BundleFixture::make(Paths::join(StackIdentity::stacksFolder(), QStringLiteral("Games.app"))));
        work = Paths::canonical(BundleFixture::make(Paths::join(StackIdentity::stacksFolder(), QStringLiteral("Work.app"))));
    }

    // Starts with an empty name and keepInDock on, which the submission and note tests rely on
    // without setting it.
    static StackEditorForm creating() { return {EditorMode::create(), {QString(), red}, false, true}; }
    StackEditorForm editingWork(bool pinned, bool running) const
    {
        return {EditorMode::edit(work), {QStringLiteral("Work"), red}, pinned, running};
    }

    QString games;
    QString work;
};

TEST_F(StackEditorFormTest, TheNameIsCheckedAsItIsTyped)
{
    const QString taken = CloneError::alreadyExists(QStringLiteral("Games")).description();
    struct Case {
        const char *name;
        bool editing;
        // Kept apart from canSubmit because an empty or blank name blocks submission without
        // showing a problem. Names are trimmed before the clash check, so "  Games " is taken.
        std::optional<QString> problem;
        bool canSubmit;
    } const cases[] = {
        {"", false, std::nullopt, false},
        {"   ", false, std::nullopt, false},
        {"Music", false, std::nullopt, true},
        {"  Games ", false, taken, false},
        {"Games", true, taken, false},
        // The edited stack's own name is no clash.
        {"Work", true, std::nullopt, true},
        {"uMbEl", false, CloneError::reservedName().description(), false},
        {".hidden", false, CloneError::invalidName().description(), false},
        {"a/b", true, CloneError::invalidName().description(), false},
    };
    for (const Case &c : cases) {
        StackEditorForm form = c.editing ? editingWork(false, false) : creating();
        form.setName(QString::fromUtf8(c.name));
        EXPECT_EQ(form.problem(), c.problem) << c.name;
        EXPECT_EQ(form.canSubmit(), c.canSubmit) << c.name;
    }
}

// An accepted text is six hex digits with at most one leading #, trimmed and put in upper case: "
// 14B8A6\t" is submitted as #14B8A6. "+3B82F6" is as long as a full code, so counting characters
// is not enough to refuse it.
TEST_F(StackEditorFormTest, OnlyAColorCodeReachesTheSubmission)
{
    struct Case {
        const char *typed;
        std::optional<QString> normalized;
    } const cases[] = {
        {"#3b82f6", QStringLiteral("#3B82F6")}, {" 14B8A6\t", QStringLiteral("#14B8A6")},
        {"#3B82F", std::nullopt},               {"#3B82F6A", std::nullopt},
        {"+3B82F6", std::nullopt},              {"blue", std::nullopt},
        {"", std::nullopt},                     {"##3B82F6", std::nullopt},
    };
    for (const Case &c : cases) {
        StackEditorForm form = creating();
        // A valid name, so that canSubmit depends on the colour alone.
        form.setName(QStringLiteral("Music"));
        form.setColorText(QString::fromUtf8(c.typed));
        EXPECT_EQ(form.colorProblem().has_value(), !c.normalized) << c.typed;
        EXPECT_EQ(form.canSubmit(), c.normalized.has_value()) << c.typed;
        // A refused text leaves the colour last accepted.
        EXPECT_EQ(form.submission().identity.colorHex, c.normalized.value_or(red)) << c.typed;
    }
}

TEST_F(StackEditorFormTest, AStoredColourThatIsNoCodeBecomesTheDefault)
{
    // "+12345" has six characters and reads as a signed number, so parsing alone would not refuse
    // it. The default replaces it on construction, which leaves no problem to show.
    const StackEditorForm form(EditorMode::edit(work), {QStringLiteral("Work"), QStringLiteral("+12345")}, false, false);
    EXPECT_EQ(form.identity().colorHex, StackIdentity::defaultColor);
    EXPECT_FALSE(form.colorProblem());
}

TEST_F(StackEditorFormTest, TheSubmissionCarriesTheTrimmedNameAndKeepInDockOnlyWhenCreating)
{
    StackEditorForm created = creating();
    created.setName(QStringLiteral("  Music "));
    EXPECT_EQ(created.submission(), (StackEditorForm::Submission{{QStringLiteral("Music"), red}, true}));
    created.setKeepInDock(false);
    EXPECT_FALSE(created.submission().keepInDock);

    StackEditorForm edited = editingWork(false, false);
    // When editing, the flag can be set but the submission drops it.
    edited.setKeepInDock(true);
    EXPECT_FALSE(edited.submission().keepInDock);
}

// A running stack restarts, unless it is pinned and gets a different name: then it quits and the
// user opens it again. "Games" is taken, yet it still counts as a different name here.
TEST_F(StackEditorFormTest, TheNoteTellsWhatWillHappen)
{
    const QString quits = QStringLiteral("The stack quits to apply the change; click it in the Dock to open it with its new name.");
    const QString restarts = QStringLiteral("The stack restarts to apply the change.");
    const QString later = QStringLiteral("The change shows the next time the stack opens.");
    struct Case {
        bool pinned;
        bool running;
        const char *name;
        QString note;
    } const cases[] = {
        {true, true, "Play", quits},
        {true, true, "Work", restarts},
        {false, true, "Play", restarts},
        {true, true, "Games", quits},
        // A name that cannot be used renames nothing.
        {true, true, ".x", restarts},
        {true, false, "Play", later},
    };
    for (const Case &c : cases) {
        StackEditorForm form = editingWork(c.pinned, c.running);
        form.setName(QString::fromUtf8(c.name));
        EXPECT_EQ(form.note(), c.note) << c.name << c.pinned << c.running;
    }
    StackEditorForm form = creating();
    EXPECT_EQ(form.note(), QStringLiteral("The new stack appears in the Dock and stays there."));
    form.setKeepInDock(false);
    EXPECT_EQ(form.note(), QStringLiteral("The new stack appears in the Dock. To keep it there: right-click its icon, "
                                          "then Options › Keep in Dock."));
}

TEST(ColorSwatch, OnlyYellowIsLight)
{
    QStringList light;
    for (const ColorSwatch &swatch : ColorSwatch::all()) {
        if (ColorSwatch::isLight(swatch.hex))
            light.append(swatch.name);
    }
    EXPECT_EQ(light, QStringList{QStringLiteral("Yellow")});
    EXPECT_FALSE(ColorSwatch::isLight(QStringLiteral("not a colour")));
    EXPECT_EQ(ColorSwatch::indexOf(QStringLiteral("#ea b308")), std::nullopt);
    EXPECT_EQ(ColorSwatch::indexOf(QStringLiteral("#eab308")), 4);
}

} // namespace
