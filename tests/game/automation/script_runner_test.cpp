// The script runner inside a headless engine on the test clock: taps go through the real input and hit
// testing, waits time out naming their step, the button and the autopilot switch reach the race.
#include "game/automation/script_runner.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/gfx/sprite.h"
#include "engine/present/present_system.h"
#include "engine/present/ui/button.h"
#include "engine/present/ui/canvas.h"
#include "engine/present/ui/canvas_group.h"
#include "engine/present/ui/image.h"
#include "engine/present/ui/input_field.h"
#include "engine/present/ui/rect_transform.h"
#include "engine/present/ui/text.h"
#include "engine/present/ui/ui_factory.h"
#include "game/automation/bot_driver.h"

namespace zk {
namespace {

// Runs short scripts in an engine stepped by hand on a test clock and checks both their effect and
// how the runner reports its end. ScriptWorld builds the systems and one button and runs a frame,
// Run parses a script and adds its runner, and Frames or RunOut then move time on. A runner ends
// as finished or as failed; a failure names the line and the step, and the engine quits. ReadFile
// loads screenshots as raw bytes for comparison.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A screen with one button, "Target", 200 × 100 in the middle of a 1280 × 720 canvas.
struct ScriptWorld {
    explicit ScriptWorld(PresentMode mode = PresentMode::Headless) : engine(clock) {
        PresentSettings settings;
        settings.mode = mode;
        present = &engine.AddSystem<PresentSystem>(settings);
        engine.AddSystem<BotDriver>();
        canvas = &ui::CreateCanvas(engine, "Canvas");
        RectTransform& rect = ui::CreateRect(canvas->Owner(), "Target", {0.5f, 0.5f}, {0, 0}, {200, 100});
        ui::AddImage(rect.Owner(), Sprite::ButtonFace(12));
        button = &rect.Owner().AddComponent<Button>();
        clicks = button->OnClick.Subscribe([this] { ++clickCount; });
        // Lays the button out, so that a script's first step has a place to aim at.
        Frames(1);
    }

    // Adds the runner for `text` (which must parse).
    ScriptRunner& Run(const char* text, ScriptRunnerOptions options = {}) {
        Script script;
        std::string error;
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. After a parse error the runner is still added, with whatever was parsed.
        EXPECT_TRUE(ParseScript(text, script, error)) << error;
        return engine.AddSystem<ScriptRunner>(std::move(script), options);
    }
    void Frames(int count) {
        // Stops at a quit, so a test may ask for more frames than the script leaves it.
        for (int i = 0; i < count && !engine.HasQuit(); ++i) {
            // Time moves first, so each frame sees 1/60 s pass.
            clock.AdvanceSeconds(1.0 / 60.0);
            engine.RunFrame();
        }
    }
    // Runs until the runner finished or failed, at most `seconds`.
    void RunOut(const ScriptRunner& runner, double seconds = 10) {
        // At most 60 frames per second asked for, 600 by default. Running into the limit is not
        // reported, so callers must check Finished themselves.
        for (int i = 0; i < seconds * 60 && !runner.Finished() && !runner.Failed() && !engine.HasQuit(); ++i) {
            Frames(1);
        }
    }

    // Declared before the engine that is built on it, so the clock is destroyed after the engine.
    TestClock clock;
    Engine engine;
    PresentSystem* present = nullptr;
    Canvas* canvas = nullptr;
    Button* button = nullptr;
    int clickCount = 0;
    // The last member is destroyed first, while the button and the counter still exist.
    Subscription clicks;
};

// A tap step presses the place where its target is and does not ask whether the target reacted. A
// covered or disabled button therefore gives no click, yet the script finishes. The step fails
// when there is no place to press: the object is inactive or off the screen.
TEST(ScriptRunner, TapPressesOnlyWhatAFingerWould) {
    struct Case {
        const char* what;
        std::function<void(ScriptWorld&)> arrange;
        int clicks;
        const char* failure;  // start of the failure, or null when the tap itself succeeds
    };
    const Case cases[] = {
        {"visible", [](ScriptWorld&) {}, 1, nullptr},
        {"covered by a popup's backdrop",
         [](ScriptWorld& w) {
             Canvas& popup = ui::CreateCanvas(w.engine, "Popups", 10);
             RectTransform& dark = ui::CreateStretched(popup.Owner(), "DarkImage", {0, 0}, {1, 1});
             ui::AddImage(dark.Owner(), Sprite::Rect(), Color(0, 0, 0, 0.6f));
         },
         0, nullptr},
        {"not interactable", [](ScriptWorld& w) { w.button->interactable = false; }, 0, nullptr},
        {"in a group that is not interactable",
         [](ScriptWorld& w) { w.canvas->Owner().AddComponent<CanvasGroup>().interactable = false; }, 0, nullptr},
        {"hidden", [](ScriptWorld& w) { w.button->Owner().SetActive(false); }, 0,
         "line 2 (tap Target): no active object \"Target\""},
        {"off the screen",
         [](ScriptWorld& w) {
             // The centre moves from x 640 to 2640, far beyond the 1280 wide screen.
             w.button->Owner().GetComponent<RectTransform>()->SetAnchoredPosition({2000, 0});
         },
         0, "line 2 (tap Target): \"Target\" is off the screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptWorld world;
        c.arrange(world);
        // Lets the arranged change be laid out before the script starts.
        world.Frames(1);
        ScriptRunner& runner = world.Run("# one tap\ntap Target\nwait 0.5");
        world.RunOut(runner);
        EXPECT_EQ(world.clickCount, c.clicks);
        if (c.failure == nullptr) {
            EXPECT_TRUE(runner.Finished()) << runner.Failure();
        } else {
            EXPECT_TRUE(runner.Failed());
            EXPECT_TRUE(runner.Failure().starts_with(c.failure)) << runner.Failure();
            // A failed script ends the run instead of leaving the engine going.
            EXPECT_TRUE(world.engine.HasQuit());
        }
    }
}

TEST(ScriptRunner, TypeFillsAnInputFieldAndFailsOnAnythingElse) {
    ScriptWorld world;
    // Centred at y 576, so it stays clear of the button in the middle.
    RectTransform& rect = ui::CreateRect(world.canvas->Owner(), "Field", {0.5f, 0.8f}, {}, {400, 60});
    auto& field = rect.Owner().AddComponent<InputField>();
    field.characterLimit = 14;  // cuts typed text as a keyboard would
    std::vector<std::string> ended;
    Subscription endEdit = field.OnEndEdit.Subscribe([&](const std::string& text) { ended.push_back(text); });
    ScriptRunner& runner = world.Run("type Field Hello there\ntype Field  and more");
    world.RunOut(runner);
    EXPECT_TRUE(runner.Finished()) << runner.Failure();
    // The second step adds to the text instead of replacing it, and the extra space before "and"
    // is dropped. "Hello there" has 11 characters, so the limit of 14 leaves room for "and".
    EXPECT_EQ(field.GetText(), "Hello thereand");
    // Each type step finishes its own edit.
    EXPECT_EQ(ended.size(), 2u);

    const struct {
        const char* script;
        const char* failure;
    } failures[] = {
        {"type Target text", "line 1 (type Target text): \"Target\" is not an input field"},
        {"type Missing text", "line 1 (type Missing text): no active object \"Missing\""},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.script);
        // A failure quits the engine, so each case needs a world of its own.
        ScriptWorld other;
        ScriptRunner& failing = other.Run(f.script);
        other.RunOut(failing);
        EXPECT_TRUE(failing.Failed());
        EXPECT_TRUE(failing.Failure().starts_with(f.failure)) << failing.Failure();
    }
}

TEST(ScriptRunner, TwoTapsInARowAreTwoClicks) {
    ScriptWorld world;
    // An object can be given by its name alone or by a path through its parents; both find the
    // same button here.
    ScriptRunner& runner = world.Run("tap Target\ntap Canvas/Target");
    world.RunOut(runner);
    EXPECT_TRUE(runner.Finished()) << runner.Failure();
    // The first tap must be released before the second presses, or the two would merge into one
    // click.
    EXPECT_EQ(world.clickCount, 2);
}

TEST(ScriptRunner, WaitObjectTimesOutNamingTheStep) {
    ScriptWorld world;
    ScriptRunner& runner = world.Run("wait 0.1\nwait-object Missing 2");
    // One second in, the short wait is over and the 2 s of the second step are still running. They
    // end at about 2.1 s, well within the 2.5 s reached after the next 90 frames.
    world.Frames(60);
    EXPECT_FALSE(runner.Failed());
    world.Frames(90);
    ASSERT_TRUE(runner.Failed());
    EXPECT_EQ(runner.Failure(), "line 2 (wait-object Missing 2): no active object \"Missing\" appeared within 2 s");
    EXPECT_TRUE(world.engine.HasQuit());
}

TEST(ScriptRunner, WaitsForAnObjectAndASceneThatComeLater) {
    ScriptWorld world;
    world.engine.RegisterScene("Next", [](Engine& e) { e.CreateObject("NextSceneMarker"); });
    GameObject& late = world.engine.CreateObject("Late");
    GameObject& inner = world.engine.CreateObject("Inner");
    inner.SetParent(&late);
    inner.SetActive(false);
    ScriptRunner& runner = world.Run("wait-object Late/Inner 5\nwait-scene Next 5\nwait-object NextSceneMarker 1");
    // The three batches of 60 frames make 3 s in all, so neither 5 s limit can run out while the
    // test arranges things.
    world.Frames(60);
    EXPECT_FALSE(runner.Finished());
    inner.SetActive(true);
    late.SetActive(false);  // the child is not active while its parent is not
    world.Frames(60);
    EXPECT_FALSE(runner.Finished());
    late.SetActive(true);
    world.Frames(60);
    // The object has been found by now, and the runner is waiting for the scene.
    EXPECT_FALSE(runner.Finished());
    EXPECT_FALSE(runner.Failed()) << runner.Failure();
    // The scene's builder creates the marker the last step looks for. The runner carries on across
    // the scene change.
    world.engine.LoadScene("Next");
    world.RunOut(runner, 2);
    EXPECT_TRUE(runner.Finished()) << runner.Failure();
}

TEST(ScriptRunner, HoldAndReleaseAreTheButtonInSeparateFrames) {
    ScriptWorld world;
    ScriptRunner& runner = world.Run("hold\nrelease\nhold");
    std::vector<std::string> seen;
    for (int i = 0; i < 10; ++i) {
        world.Frames(1);
        const Input& input = world.present->GetInput();
        // These flags last one frame, so they are read after each single frame. A hold and a
        // release falling into the same frame would break the sequence expected below.
        if (input.ButtonPressedThisFrame()) seen.push_back("press");
        if (input.ButtonReleasedThisFrame()) seen.push_back("release");
    }
    EXPECT_TRUE(runner.Finished()) << runner.Failure();
    EXPECT_EQ(seen, (std::vector<std::string>{"press", "release", "press"}));
    // The script ends on a hold, and the end of a script does not let the button go.
    EXPECT_TRUE(world.present->GetInput().ButtonHeld());
}

TEST(ScriptRunner, TheEndQuitsOnlyWhenAsked) {
    for (bool quitAtEnd : {false, true}) {
        SCOPED_TRACE(quitAtEnd);
        ScriptWorld world;
        ScriptRunner& runner = world.Run("wait 0.2", {quitAtEnd});
        // Half a second, well past the 0.2 s wait; with quitAtEnd set the loop ends early at the
        // quit.
        world.Frames(30);
        EXPECT_TRUE(runner.Finished());
        EXPECT_EQ(world.engine.HasQuit(), quitAtEnd);
    }
    ScriptWorld world;
    ScriptRunner& runner = world.Run("quit\ntap Missing");
    world.Frames(5);
    // The quit step ends the script as finished. The tap after it would fail if it were run, as
    // nothing is called "Missing".
    EXPECT_TRUE(runner.Finished());
    EXPECT_TRUE(world.engine.HasQuit());
}

TEST(ScriptRunner, ScreenshotsNeedPixels) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zk-script-shot-" + std::to_string(::getpid()));
    // The test creates neither folder, so the screenshot step has to make them.
    const std::string file = (dir / "sub" / "shot.png").string();
    const std::string text = "screenshot " + file;
    {
        ScriptWorld headless;
        ScriptRunner& runner = headless.Run(text.c_str());
        headless.RunOut(runner, 1);
        // Headless mode draws nothing, so the step fails instead of writing an empty picture.
        ASSERT_TRUE(runner.Failed());
        EXPECT_TRUE(runner.Failure().starts_with("line 1 (screenshot ")) << runner.Failure();
    }
    // Drawing only for screenshots gives the very frame that drawing every frame gives.
    std::string shots[2];
    for (bool onlyForScreenshots : {false, true}) {
        SCOPED_TRACE(onlyForScreenshots);
        ScriptWorld offscreen(PresentMode::Offscreen);
        offscreen.present->SetDrawOnlyForScreenshots(onlyForScreenshots);
        // Frames without pixels are still laid out: a label's width is known, as code centring by it expects.
        RectTransform& label = ui::CreateRect(offscreen.canvas->Owner(), "Label", {0.5f, 0.8f}, {0, 0}, {400, 60});
        const Text& labelText = ui::AddText(label.Owner(), "Laid out", 32);
        // Two frames pass before any screenshot is asked for, so in the second round the label
        // must be measured without being drawn.
        offscreen.Frames(2);
        EXPECT_GT(labelText.RenderedWidth(), 1.0f);
        ScriptRunner& runner = offscreen.Run(("wait 0.5\n" + text).c_str());
        offscreen.RunOut(runner, 2);
        EXPECT_TRUE(runner.Finished()) << runner.Failure();
        EXPECT_GT(std::filesystem::file_size(file), 1000u);
        shots[onlyForScreenshots ? 1 : 0] = ReadFile(file);
        // Removed so that the second round cannot pass on the first round's picture.
        std::filesystem::remove(file);
    }
    // Both worlds are built alike and stepped by equal amounts, so the files must match byte for
    // byte.
    EXPECT_EQ(shots[0], shots[1]);
    std::filesystem::remove_all(dir);
}

TEST(ScriptRunner, BotStepsNeedTheDriver) {
    // Built by hand because ScriptWorld adds the driver whose absence matters here.
    TestClock clock;
    Engine engine(clock);
    PresentSettings settings;
    settings.mode = PresentMode::Headless;
    engine.AddSystem<PresentSystem>(settings);
    Script script;
    std::string error;
    // The step parses without a driver; its absence is noticed when the step runs.
    ASSERT_TRUE(ParseScript("bot on", script, error));
    auto& runner = engine.AddSystem<ScriptRunner>(std::move(script));
    clock.AdvanceSeconds(0.1);
    // The first frame already runs the step, so a single one is enough to see it fail.
    engine.RunFrame();
    EXPECT_EQ(runner.Failure(), "line 1 (bot on): there is no autopilot in this run");
}

}  // namespace
}  // namespace zk
