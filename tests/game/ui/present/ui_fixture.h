#pragma once
// A test engine on the test clock with the presentation system (headless by default, or drawn offscreen at
// a chosen size), frames of 1/60 s, and mouse input as the player gives it: screen pixels with y up, one
// frame per event.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/present_system.h"
#include "tests/support/ui_probe.h"

namespace zk::testing_support {

class UiFixture : public ::testing::Test {
  protected:
    // No pixels: layout, input and animation only.
    static PresentSettings Headless() {
        PresentSettings settings;
        settings.mode = PresentMode::Headless;
        return settings;
    }
    // Drawn into pixels (slow: for screenshots and layout checks), `width` × `height`.
    static PresentSettings Offscreen(int width, int height) {
        PresentSettings settings;
        settings.mode = PresentMode::Offscreen;
        settings.width = width;
        settings.height = height;
        return settings;
    }

    explicit UiFixture(const PresentSettings& settings = Headless()) : engine(clock) {
        present = &engine.AddSystem<PresentSystem>(settings);
    }

    void Frame() {
        clock.AdvanceSeconds(1.0 / 60.0);
        engine.RunFrame();
    }
    // Frames for about `seconds` (at least one frame).
    void Seconds(double seconds) {
        int frames = std::max(1, static_cast<int>(seconds * 60.0 + 0.5));
        for (int i = 0; i < frames; ++i) Frame();
    }
    // One mouse press, move or release and a frame.
    void Mouse(PointerAction action, Vec2 screen) {
        present->InjectMouse(action, screen);
        Frame();
    }

    TestClock clock;
    Engine engine;
    PresentSystem* present = nullptr;
};

}  // namespace zk::testing_support
