/*
 * Draws the boost streaks without storing any of them: each frame works out every streak's row,
 * size and place from its index and the running time. Update moves the shared strength towards the
 * boost state, and DrawWorld turns it into opacity.
 */
#include "game/race/present/speed_lines.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/present/present_system.h"

namespace zk {
namespace {

// A repeatable number from 0 to 1; each salt gives the same line another independent-looking
// value.
float LineHash(int line, int salt) {
    std::uint32_t h =
        static_cast<std::uint32_t>(line + 1) * 0x9E3779B1u + static_cast<std::uint32_t>(salt) * 0x7F4A7C15u;
    h ^= h >> 16;
    h *= 0x45D9F3Bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

}  // namespace

void SpeedLines::OnEnable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) system->Register(static_cast<WorldDrawable*>(this));
}

void SpeedLines::OnDisable() {
    if (auto* system = GetEngine().GetSystem<PresentSystem>()) system->Unregister(static_cast<WorldDrawable*>(this));
}

float SpeedLines::DrawZ() const {
    return Owner().GetTransform().Position().z;
}

void SpeedLines::Update() {
    const float dt = GetEngine().GetTime().DeltaTime();
    _time += dt;
    // A full fade takes 0.18 s, so a boost of 0.09 s reaches strength 0.5 and then falls back.
    const float step = dt / FADE_SECONDS;
    _strength = std::clamp(_strength + (_active ? step : -step), 0.0f, 1.0f);
}

void SpeedLines::DrawWorld(WorldDrawContext& context) {
    if (_strength <= 0) return;
    gfx::DrawList& draw = context.draw;
    draw.SetTransform({});
    const float width = static_cast<float>(context.view.pixelWidth);
    const float height = static_cast<float>(context.view.pixelHeight);
    const float unit = height / 720;
    for (int i = 0; i < LINES; ++i) {
        // Rows above and below the middle band, where the car and the track ahead are.
        const float r = LineHash(i, 1);
        // Maps 0.4 to row 0.28 and 0.6 to 0.72, leaving 0.35 to 0.65 empty.
        const float row = r < 0.5f ? r * 0.7f : 0.65f + (r - 0.5f) * 0.7f;
        const float length = (140 + 200 * LineHash(i, 2)) * unit;
        const float speed = (1800 + 1400 * LineHash(i, 3)) * unit;
        const float span = width + length;
        // Runs from the right edge to one streak length past the left, so the wrap happens off
        // screen.
        const float x = width - std::fmod(_time * speed + LineHash(i, 4) * span, span);
        const auto alpha = static_cast<std::uint8_t>(std::lround(120 * _strength * (0.5f + 0.5f * LineHash(i, 5))));
        draw.FillRect(
            {std::floor(x), std::floor(row * height), std::floor(length), std::max(2.0f, std::floor(3 * unit))},
            gfx::Rgba8{255, 255, 255, alpha});
    }
}

}  // namespace zk
