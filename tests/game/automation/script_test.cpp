// The script parser: a table of good lines and what they become, and of bad lines and how they are named.
#include "game/automation/script.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Each case is a one-line script, so the table covers spacing, comments and defaults through the
// same path a whole file takes. Runs of blanks and tabs separate words, text from # on is dropped,
// and the \r in "quit\r" stands for a line of a file with CRLF endings.
TEST(ScriptParser, ReadsEveryStepOfAGoodScript) {
    struct Case {
        const char* line;
        // The step that the words select. "bot on" and "bot off" are two kinds rather than one
        // kind with an argument, so their argument stays empty.
        ScriptStepKind kind;
        const char* argument;
        // Zero for steps that carry no time. The two waiting steps that name a scene or an object
        // fall back to DEFAULT_TIMEOUT_SECONDS when the line gives no number.
        double seconds;
    };
    const Case cases[] = {
        {"tap PlayButton4", ScriptStepKind::Tap, "PlayButton4", 0},
        {"  tap\tMenuButton   # back to the menu", ScriptStepKind::Tap, "MenuButton", 0},
        {"hold", ScriptStepKind::Hold, "", 0},
        {"release", ScriptStepKind::Release, "", 0},
        {"bot on", ScriptStepKind::BotOn, "", 0},
        {"bot   off", ScriptStepKind::BotOff, "", 0},
        {"wait 2.5", ScriptStepKind::Wait, "", 2.5},
        {"wait 0", ScriptStepKind::Wait, "", 0},
        {"wait-scene MenuScene", ScriptStepKind::WaitScene, "MenuScene", Script::DEFAULT_TIMEOUT_SECONDS},
        {"wait-scene GameplayScene 90", ScriptStepKind::WaitScene, "GameplayScene", 90},
        {"wait-object EndGamePage 0.5", ScriptStepKind::WaitObject, "EndGamePage", 0.5},
        {"wait-object EndGamePage", ScriptStepKind::WaitObject, "EndGamePage", Script::DEFAULT_TIMEOUT_SECONDS},
        {"screenshot shots/menu.png", ScriptStepKind::Screenshot, "shots/menu.png", 0},
        {"quit\r", ScriptStepKind::Quit, "", 0},
    };
    for (const Case& c : cases) {
        // Adds the script line to a failure message, since the checks in this loop are shared by
        // the whole table.
        SCOPED_TRACE(c.line);
        Script script;
        std::string error;
        ASSERT_TRUE(ParseScript(c.line, script, error)) << error;
        EXPECT_EQ(script.steps[0].typed, "");
        ASSERT_EQ(script.steps.size(), 1u);
        const ScriptStep& step = script.steps[0];
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.argument, c.argument);
        EXPECT_DOUBLE_EQ(step.seconds, c.seconds);
        EXPECT_EQ(step.line, 1);
    }
}

// Typed text is not split into words. Blanks around it and a trailing comment are cut, but those
// inside survive: "   More  cars,   please!  # a wish" becomes "More  cars,   please!".
TEST(ScriptParser, TypeTakesTheRestOfTheLineAsItsTextWithTheBlanksInside) {
    const struct {
        const char* line;
        const char* field;
        const char* typed;
    } cases[] = {
        {"type EmailInputField racer@example.com", "EmailInputField", "racer@example.com"},
        {"type\tSuggestionInputField   More  cars,   please!  # a wish", "SuggestionInputField",
         "More  cars,   please!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Script script;
        std::string error;
        ASSERT_TRUE(ParseScript(c.line, script, error)) << error;
        ASSERT_EQ(script.steps.size(), 1u);
        EXPECT_EQ(script.steps[0].kind, ScriptStepKind::Type);
        EXPECT_EQ(script.steps[0].argument, c.field);
        EXPECT_EQ(script.steps[0].typed, c.typed);
    }
    Script script;
    std::string error;
    // A field name with nothing after it is refused rather than read as typing an empty text.
    EXPECT_FALSE(ParseScript("type EmailInputField", script, error));
    EXPECT_TRUE(error.starts_with("line 1 (type EmailInputField): expected \"type NAME TEXT\"")) << error;
}

// A step keeps its line in the source, not its index among the steps, so that a message points at
// the right place in the file.
TEST(ScriptParser, KeepsLineNumbersAcrossCommentsAndBlankLines) {
    Script script;
    std::string error;
    ASSERT_TRUE(ParseScript("# a match\n\ntap PlayButton4\n   # waiting\nwait-scene GameplayScene\n", script, error))
        << error;
    ASSERT_EQ(script.steps.size(), 2u);
    EXPECT_EQ(script.steps[0].line, 3);
    EXPECT_EQ(script.steps[1].line, 5);
    // The same "line N (text)" form opens the parser's error messages.
    EXPECT_EQ(DescribeStep(script.steps[1]), "line 5 (wait-scene GameplayScene)");
    // Taps and waits need no drawn picture; a screenshot step anywhere in the script does, as the
    // next script shows.
    EXPECT_FALSE(script.WantsPixels());
    ASSERT_TRUE(ParseScript("wait 1\nscreenshot a.png", script, error));
    EXPECT_TRUE(script.WantsPixels());
}

// An error gives the line number, then the step's text in brackets without its comment or outer
// blanks, then what was expected. The numeric cases refuse signs, trailing letters, nan and inf,
// the last two of which the standard library's number readers would accept. Zero is a valid wait
// but not a valid time-out.
TEST(ScriptParser, NamesTheLineAndTextOfABadStep) {
    struct Case {
        const char* script;
        // Some entries stop after the bracketed text, which leaves the wording of the rest free to
        // change.
        const char* message;  // expected start of the error
    };
    const Case cases[] = {
        {"jump", "line 1 (jump): unknown step \"jump\""},
        {"wait 1\ntap", "line 2 (tap): expected \"tap NAME\""},
        {"tap Play Button", "line 1 (tap Play Button): expected \"tap NAME\""},
        {"hold on", "line 1 (hold on): expected \"hold\""},
        {"bot", "line 1 (bot): expected \"bot on\" or \"bot off\""},
        {"bot maybe", "line 1 (bot maybe):"},
        {"bot on now", "line 1 (bot on now): expected \"bot on\""},
        {"wait", "line 1 (wait): expected \"wait SECONDS\""},
        {"wait soon", "line 1 (wait soon): \"soon\" is not a number of seconds"},
        {"wait -1", "line 1 (wait -1):"},
        {"wait 2s", "line 1 (wait 2s):"},
        {"wait nan", "line 1 (wait nan):"},
        {"wait inf", "line 1 (wait inf):"},
        {"wait-scene", "line 1 (wait-scene): expected \"wait-scene SCENE [TIMEOUT]\""},
        {"wait-scene MenuScene 0", "line 1 (wait-scene MenuScene 0): \"0\" is not a time-out"},
        {"wait-object A 3 4", "line 1 (wait-object A 3 4): expected"},
        {"screenshot", "line 1 (screenshot):"},
        {"\n\n  quit now # really", "line 3 (quit now): expected \"quit\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Script script;
        // Starts with a step already in the script, so the check for emptiness below proves that a
        // failed parse clears old steps. Without it the check would pass on a script that was
        // never touched.
        script.steps.push_back({});
        std::string error;
        EXPECT_FALSE(ParseScript(c.script, script, error));
        EXPECT_TRUE(error.starts_with(c.message)) << error;
        EXPECT_TRUE(script.steps.empty());
    }
}

// Loading reports a file it cannot read by returning false with the path in the error, so a caller
// needs no exception handling for this case.
TEST(ScriptParser, AnUnreadableFileIsAFailure) {
    Script script;
    std::string error;
    EXPECT_FALSE(LoadScript("/nonexistent/zipkart/script.txt", script, error));
    EXPECT_NE(error.find("/nonexistent/zipkart/script.txt"), std::string::npos) << error;
}

}  // namespace
}  // namespace zk
