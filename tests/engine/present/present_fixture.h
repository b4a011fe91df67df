#pragma once
// A headless engine with the presentation system on the test clock, and synthetic pointer events.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/present_system.h"

namespace zk::testing {

class PresentFixture : public ::testing::Test {
  protected:
    explicit PresentFixture(PresentMode mode = PresentMode::Headless) : engine(clock) {
        PresentSettings settings;
        settings.mode = mode;
        present = &engine.AddSystem<PresentSystem>(settings);
    }

    // Runs `count` frames of 1/60 s.
    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock.AdvanceSeconds(1.0 / 60.0);
            engine.RunFrame();
        }
    }

    // Mouse input at screen pixels with y up.
    void Mouse(PointerAction action, Vec2 screen) { present->InjectMouse(action, screen); }
    void Press(Vec2 screen) {
        Mouse(PointerAction::Press, screen);
        Frames();
    }
    void MoveTo(Vec2 screen) {
        Mouse(PointerAction::Move, screen);
        Frames();
    }
    void Release(Vec2 screen) {
        Mouse(PointerAction::Release, screen);
        Frames();
    }
    void Tap(Vec2 screen) {
        Press(screen);
        Release(screen);
    }
    // A drag in `steps` moves, one frame each.
    void Drag(Vec2 from, Vec2 to, int steps) {
        Press(from);
        for (int i = 1; i <= steps; ++i) {
            MoveTo(Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        }
        Release(to);
    }

    TestClock clock;
    Engine engine;
    PresentSystem* present = nullptr;
};

}  // namespace zk::testing
