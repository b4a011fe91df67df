#pragma once
// The level's solid ground lines drawn in the arena's theme: soil filled down below the track in layers
// (top soil following the surface, soil, and deep soil under a boundary that follows the smoothed
// surface) with stones in it, under a grass, sand or snow edge. Pit floors lined with spikes get a bare rock edge
// instead (their spikes are the obstacle's own picture). A chasm the car can fall into (a pit between
// walls of the ground, or a gap between two stretches of it) is drawn as a dark drop from its lower lip
// down, so the scenery behind does not fill it. Only the segments on screen are drawn, and the soil only down to the
// bottom of the screen.
//
// Lifetime: one per race, added by the level's decoration; drawn by the presentation system once enabled.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/present/world/world_drawable.h"
#include "game/race/present/race_theme.h"

namespace zk {

class TrackGround : public Component, public WorldDrawable {
  public:
    static constexpr int SORTING_ORDER = -10;
    static constexpr float GROUND_DEPTH = 30.0f;  // how far below the line's lowest point the soil reaches

    void SetTheme(const RaceTheme& theme) { _theme = &theme; }
    // A ground line in world coordinates, in the order it was drawn; `bare` for a pit floor.
    void AddLine(std::vector<Vec2> points, bool bare);
    std::size_t LineCount() const { return _lines.size(); }
    std::size_t ChasmCount() const { return _chasms.size(); }
    // For each screen column `columnPixels` wide, the pixel row from which the soil (or a chasm's dark,
    // from its lip) covers the whole column down to the bottom of the screen (the screen height where
    // nothing does: before the track's start, past its end).
    void CoveredRows(const CameraView& view, float columnPixels, std::vector<float>& rows) const;

    void OnEnable() override;
    void OnDisable() override;
    int SortingOrder() const override { return SORTING_ORDER; }
    float DrawZ() const override { return 0; }
    void DrawWorld(WorldDrawContext& context) override;

  private:
    struct Stone {
        Vec2 centre;
        float radius;
    };
    struct Chasm {
        float left, right;  // world x of its walls
        float lip;          // world y of the lower of its two edges
    };
    struct Line {
        std::vector<Vec2> points;
        std::vector<Stone> stones;
        std::vector<float> deep;  // per point: the deep soil's top under it
        float bottom;
        bool bare;
    };
    // The segment of `line` that ends at point `end`.
    void DrawSegment(gfx::DrawList& draw, const Line& line, std::size_t end, float screenBottom) const;
    void DrawEdgeDetail(gfx::DrawList& draw, Vec2 a, Vec2 b) const;
    void DrawChasm(gfx::DrawList& draw, const Chasm& chasm, float screenBottom) const;
    // The gaps between the stretches the lines span, after a line was added.
    void FindChasms();

    const RaceTheme* _theme = &ThemeForArena(1);
    std::vector<Line> _lines;
    std::vector<Chasm> _chasms;
};

}  // namespace zk
