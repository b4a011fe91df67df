#pragma once
// The background of a race: a sky that deepens upwards and two ranges of hills far behind the track.
// The hills stand on planes deeper than the track, so the perspective camera moves them slower than the
// track as it travels (parallax). Flat colours only, in the game's vector look.
//
// Cheap to draw on the software renderer: only what is on screen is drawn, the sky is full-width bands,
// and each hill range is upright screen-aligned columns topped by small triangles, which the renderer
// fills as plain rectangles; nothing is drawn where the track's soil or the nearer range covers it.
//
// Lifetime: a component of the race's presentation, drawn by the presentation system once enabled.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/present/world/world_drawable.h"

namespace zk {

class GameObject;

class RaceScenery : public Component, public WorldDrawable {
  public:
    static constexpr int SORTING_ORDER = -100;  // behind everything of the level
    // The lowest band of the sky: the colour the race camera clears the frame to.
    static constexpr Color SKY_HORIZON{0.66f, 0.84f, 0.96f, 1};

    // Places the hills around the lowest point of the level's ground (world y) and varies their
    // shape with `seed` (the level number), so every level has its own skyline.
    void Configure(float groundLow, int seed);

    // Height of the top of hill range `range` (0 far, 1 near) at world x.
    float HillTop(int range, float x) const;

    void OnEnable() override;
    void OnDisable() override;
    int SortingOrder() const override { return SORTING_ORDER; }
    float DrawZ() const override;
    void DrawWorld(WorldDrawContext& context) override;

  private:
    void DrawSky(WorldDrawContext& context) const;
    void DrawHills(WorldDrawContext& context) const;

    float _groundLow = 0;
    float _phase1 = 0, _phase2 = 0;
};

// The lowest point of the solid ground lines under `levelRoot` (world y), or 0 without any.
float LowestGround(GameObject& levelRoot);

}  // namespace zk
