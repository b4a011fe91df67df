// Touch phases, the pointer and the one button from synthetic SDL events.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/present/input/input.h"

namespace zk {
namespace {

// Feeds Input hand-built SDL events and checks what a caller can read back frame by frame. The
// builders return zeroed events with a few fields filled in. The fixture's Frame opens a new input
// frame and then handles its events in list order, so an empty list is a frame in which nothing
// happens. Touches and held keys carry over from one Frame call to the next, which makes each test
// a short timeline whose steps depend on the earlier ones.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event MouseButton(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = 0;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.repeat = repeat;
    return event;
}

class InputTest : public ::testing::Test {
  protected:
    // Points and pixels are equal here, so a finger's fraction scales straight to the screen: 0.25
    // of 1280 is 320.
    InputTest() { input.SetScreen(1280, 720, 1280, 720); }
    void Frame(std::initializer_list<SDL_Event> events) {
        // NewFrame comes before the events, so the one-frame flags they raise can still be read
        // after Frame returns.
        input.NewFrame();
        for (const SDL_Event& event : events) {
            input.HandleEvent(event);
        }
    }
    // The touch is dereferenced unchecked, so index must name a touch that exists in the current
    // frame.
    TouchPhase PhaseOf(int index) const { return input.GetTouch(index)->phase; }
    Input input;
};

TEST_F(InputTest, AFingerGoesThroughBeganStationaryMovedEnded) {
    Frame({Finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f)});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
    // SDL's finger id 77 is replaced by a small id of Input's own, starting at 1.
    EXPECT_EQ(input.GetTouch(0)->fingerId, 1);
    EXPECT_FLOAT_EQ(input.GetTouch(0)->position.x, 320);
    EXPECT_FLOAT_EQ(input.GetTouch(0)->position.y, 360);
    EXPECT_TRUE(input.PointerPressedThisFrame());
    Frame({});
    EXPECT_EQ(PhaseOf(0), TouchPhase::Stationary);
    EXPECT_TRUE(input.PointerHeld());
    Frame({Finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f)});
    EXPECT_EQ(PhaseOf(0), TouchPhase::Moved);
    // A quarter of the width is 320 pixels. SDL's y fraction drops by a quarter of 720, which
    // becomes +180 with y up.
    EXPECT_FLOAT_EQ(input.GetTouch(0)->deltaPosition.x, 320);
    EXPECT_FLOAT_EQ(input.GetTouch(0)->deltaPosition.y, 180);  // y up: moving up the screen
    Frame({Finger(SDL_FINGERUP, 77, 0.5f, 0.25f)});
    // A lifted finger stays listed for the frame of its release and is gone in the next.
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    EXPECT_TRUE(input.PointerReleasedThisFrame());
    Frame({});
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_FALSE(input.PointerHeld());
}

TEST_F(InputTest, AQuickTapWithinOneFrameIsStillSeenBeganThenEnded) {
    Frame({Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f), Finger(SDL_FINGERUP, 5, 0.1f, 0.1f)});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
    // The release is held back for one frame, or the tap would be over before anyone saw it begin.
    Frame({});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    Frame({});
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST_F(InputTest, TwoFingersAreTrackedApartAndLosingFocusCancelsBoth) {
    Frame({Finger(SDL_FINGERDOWN, 10, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, 11, 0.9f, 0.9f)});
    ASSERT_EQ(input.TouchCount(), 2);
    EXPECT_NE(input.GetTouch(0)->fingerId, input.GetTouch(1)->fingerId);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No finger-up follows a lost focus, so both touches are ended here as Canceled and dropped a
    // frame later.
    Frame({focus});
    EXPECT_EQ(PhaseOf(0), TouchPhase::Canceled);
    EXPECT_EQ(PhaseOf(1), TouchPhase::Canceled);
    Frame({});
    EXPECT_EQ(input.TouchCount(), 0);
    // Ids are reused once fingers are gone.
    Frame({Finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f)});
    EXPECT_EQ(input.GetTouch(0)->fingerId, 1);
}

TEST_F(InputTest, TheMouseIsTouchZeroInScreenPixelsWithYUp) {
    // A high-DPI window: 640 × 360 points drawn at 1280 × 720 pixels.
    input.SetScreen(640, 360, 1280, 720);
    // One point is two pixels: x 100 becomes 200, and y 60 becomes 120 from the top, which is 600
    // from the bottom.
    Frame({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 60)});
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0)->fingerId, 0);
    EXPECT_FLOAT_EQ(input.GetTouch(0)->position.x, 200);
    EXPECT_FLOAT_EQ(input.GetTouch(0)->position.y, 600);
    // Mouse events SDL synthesises from touches are not counted twice.
    SDL_Event synthetic = MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    // The synthetic press is ignored, so the real release ends the touch begun in the frame
    // before.
    Frame({synthetic, MouseButton(SDL_MOUSEBUTTONUP, 100, 60)});
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
}

TEST_F(InputTest, SpaceIsTheOneButtonAndKeyRepeatDoesNotPressAgain) {
    Frame({KeyEvent(SDL_KEYDOWN, SDLK_SPACE)});
    EXPECT_TRUE(input.ButtonPressedThisFrame());
    EXPECT_TRUE(input.ButtonHeld());
    Frame({KeyEvent(SDL_KEYDOWN, SDLK_SPACE, 1)});
    EXPECT_FALSE(input.ButtonPressedThisFrame());
    EXPECT_TRUE(input.ButtonHeld());
    Frame({KeyEvent(SDL_KEYUP, SDLK_SPACE)});
    EXPECT_TRUE(input.ButtonReleasedThisFrame());
    EXPECT_FALSE(input.ButtonHeld());
    Frame({});
    EXPECT_FALSE(input.ButtonReleasedThisFrame());
    Frame({KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), KeyEvent(SDL_KEYDOWN, SDLK_F11)});
    EXPECT_TRUE(input.BackPressedThisFrame());
    EXPECT_TRUE(input.FullscreenToggleRequested());
}

}  // namespace
}  // namespace zk
