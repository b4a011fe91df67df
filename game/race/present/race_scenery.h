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

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/present/world/world_drawable.h"
#include "game/race/present/race_theme.h"

namespace zk {

class GameObject;
class TrackGround;

class RaceScenery : public Component, public WorldDrawable {
  public:
    static constexpr int SORTING_ORDER = -100;  // behind everything of the level

    // Places the ranges around the lowest point of the level's ground (world y), varies their shape with
    // `seed` (the level number), so every level has its own skyline, and paints them in `theme`.
    void Configure(float groundLow, int seed, const RaceTheme& theme);

    // The track's points (world), so that the ranges rise and fall with the stretch the camera is over:
    // they stand on the lowest ground near it, smoothed, instead of the level's lowest point.
    void SetGroundProfile(std::vector<Vec2> points);
    // The track's ground, whose soil hides the scenery behind it (nothing is drawn there).
    void SetGround(const TrackGround* ground) { _ground = ground; }
    // The height the ranges stand on while the camera is at world x.
    float BaseAt(float x) const;

    // Height of the top of range `range` (0 far, 1 near) at world x on its plane, standing on `base`.
    float RangeTop(int range, float x, float base) const;

    void OnEnable() override;
    void OnDisable() override;
    int SortingOrder() const override { return SORTING_ORDER; }
    float DrawZ() const override;
    void DrawWorld(WorldDrawContext& context) override;

  private:
    // The ranges' outlines and what covers each screen column, for this frame.
    void MeasureColumns(const CameraView& view, float base);
    void DrawSky(WorldDrawContext& context) const;
    void DrawClouds(WorldDrawContext& context, float base) const;
    void DrawRanges(WorldDrawContext& context) const;
    void DrawProps(WorldDrawContext& context, float base) const;
    // The far range's shape at x, 0..1 of its height.
    float FarProfile(float x) const;

    const RaceTheme* _theme = &ThemeForArena(1);
    float _groundLow = 0;
    float _profileStart = 0;
    std::vector<float> _profile;  // smoothed base heights every PROFILE_STEP units from _profileStart
    const TrackGround* _ground = nullptr;
    // Per screen column of this frame: the ranges' top rows (one more than columns), the far range's
    // cap edge, and the row from which the soil covers the column.
    std::vector<float> _tops[2], _caps, _covered;
    float _phase1 = 0, _phase2 = 0;
    int _seed = 0;
};

// The points of the solid ground lines under `levelRoot` (world), and the lowest of them (world y; 0
// without any).
std::vector<Vec2> GroundPoints(GameObject& levelRoot);
float LowestGround(GameObject& levelRoot);

}  // namespace zk
