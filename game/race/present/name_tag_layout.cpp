/*
 * Each LateUpdate drops the tags that are gone, measures the rest as spans, lets StaggerRows share
 * out the rows and hands each tag its row. Spans, rows and tags share one index, so the dead ones
 * must go first.
 */
#include "game/race/present/name_tag_layout.h"

#include <algorithm>
#include <numeric>

#include "game/race/present/car_indicator.h"

namespace zk {

std::vector<int> StaggerRows(const std::vector<TagSpan>& tags, int maxRow) {
    std::vector<int> rows(tags.size(), 0);
    std::vector<std::size_t> order(tags.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The player's tag first, then the nearest cars' (the rivals that matter), then left to right.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (tags[a].own != tags[b].own) return tags[a].own;
        if (tags[a].distance != tags[b].distance) return tags[a].distance < tags[b].distance;
        return tags[a].centreX < tags[b].centreX;
    });
    std::vector<std::size_t> placed;
    for (std::size_t index : order) {
        const TagSpan& tag = tags[index];
        if (!tag.visible) continue;
        int row = 0;
        for (; row <= maxRow; ++row) {
            const bool clear = std::none_of(placed.begin(), placed.end(), [&](std::size_t other) {
                const TagSpan& o = tags[other];
                // Spans that only touch count as clear.
                return rows[other] == row && std::abs(o.centreX - tag.centreX) < o.halfWidth + tag.halfWidth;
            });
            if (clear) break;
        }
        if (row > maxRow) {
            // Not added to the placed tags, so a tag without a row blocks no later one.
            rows[index] = NO_ROW;
            continue;
        }
        rows[index] = row;
        placed.push_back(index);
    }
    return rows;
}

void NameTagLayout::LateUpdate() {
    std::erase_if(_tags, [](const Ref<CarIndicator>& tag) { return !tag; });
    std::vector<TagSpan> spans;
    spans.reserve(_tags.size());
    for (const Ref<CarIndicator>& tag : _tags) {
        const CarIndicator& t = *tag.Get();
        // Half the gap on each side adds up to the full gap between neighbours: half widths of 1
        // and 0.8 need centres 2.0 apart. Nearly transparent tags count as hidden and take up no
        // room.
        spans.push_back({t.CentreX(), t.HalfWidth() + GAP / 2, t.Alpha() > 0.01f, t.IsOwn(), t.DistanceToPlayer()});
    }
    const std::vector<int> rows = StaggerRows(spans, MAX_ROW);
    for (std::size_t i = 0; i < _tags.size(); ++i) _tags[i].Get()->SetRow(rows[i], ROW_HEIGHT);
}

}  // namespace zk
