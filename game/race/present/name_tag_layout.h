#pragma once
// Keeps the cars' name tags readable when cars bunch up: tags whose spans would overlap are lifted to
// rows above, the player's own tag always on the lowest row and drawn over every other; tags on higher
// rows are a little fainter, and a tag that finds no free row (a pack of ghosts at the start) fades out
// instead of piling onto another. Runs after the markers have placed themselves over their cars
// (LateUpdate).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace zk {

class CarIndicator;

// One tag as the stagger sees it: its centre and half width (world units), whether it shows at all,
// whether it is the player's, and how far its car is from the player's (world units).
struct TagSpan {
    float centreX = 0;
    float halfWidth = 0;
    bool visible = true;
    bool own = false;
    float distance = 0;
};

// The row of a tag that found no free row.
inline constexpr int NO_ROW = -1;

// The row of each tag (0 the lowest): the player's tag takes row 0, then, nearest car first (left to
// right among equals, so rows hold still from frame to frame), each visible tag the lowest row up to
// `maxRow` on which it overlaps no tag placed before it (a small gap apart), or NO_ROW where there is
// none. Hidden tags get row 0.
std::vector<int> StaggerRows(const std::vector<TagSpan>& tags, int maxRow);

class NameTagLayout : public Component {
  public:
    static constexpr float ROW_HEIGHT = 0.5f;  // world units between rows
    static constexpr int MAX_ROW = 3;
    static constexpr float GAP = 0.2f;  // world units kept between tags on one row

    void Add(CarIndicator& tag) { _tags.emplace_back(&tag); }
    void LateUpdate() override;

  private:
    std::vector<Ref<CarIndicator>> _tags;
};

}  // namespace zk
