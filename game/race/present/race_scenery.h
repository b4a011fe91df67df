#pragma once
// The background of a race in its arena's theme: a sky that deepens upwards with its sun or moon (and
// stars at night), clouds, a far range (hills, mountains with snow caps, dunes or mesas) and a nearer
// range with trees, pines, cacti, palms or boulders on it. The ranges stand on planes deeper than the
// track, so the perspective camera moves them slower than the track as it travels (parallax).
//
// Cheap to draw on the software renderer: only what is on screen is drawn, the sky is full-width bands,
// each range is upright screen-aligned columns topped by small triangles, which the renderer fills as
// plain rectangles, and nothing is drawn where the track's soil or the nearer range covers it.
//
// Lifetime: a component of the race's presentation, drawn by the presentation system once enabled.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/present/world/world_drawable.h"
#include "game/race/present/race_theme.h"

namespace zk {

class GameObject;

class RaceScenery : public Component, public WorldDrawable {
  public:
    static constexpr int SORTING_ORDER = -100;  // behind everything of the level

    // Places the ranges around the lowest point of the level's ground (world y), varies their shape with
    // `seed` (the level number), so every level has its own skyline, and paints them in `theme`.
    void Configure(float groundLow, int seed, const RaceTheme& theme);

    // Height of the top of range `range` (0 far, 1 near) at world x on its plane.
    float RangeTop(int range, float x) const;

    void OnEnable() override;
    void OnDisable() override;
    int SortingOrder() const override { return SORTING_ORDER; }
    float DrawZ() const override;
    void DrawWorld(WorldDrawContext& context) override;

  private:
    void DrawSky(WorldDrawContext& context) const;
    void DrawClouds(WorldDrawContext& context) const;
    void DrawRanges(WorldDrawContext& context) const;
    void DrawProps(WorldDrawContext& context) const;
    // The far range's shape at x, 0..1 of its height.
    float FarProfile(float x) const;

    const RaceTheme* _theme = &ThemeForArena(1);
    float _groundLow = 0;
    float _phase1 = 0, _phase2 = 0;
    int _seed = 0;
};

// The lowest point of the solid ground lines under `levelRoot` (world y), or 0 without any.
float LowestGround(GameObject& levelRoot);

}  // namespace zk
