#include "game/race/present/level_view.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/present/world/sprite_renderer.h"
#include "game/race/level/level_tags.h"

namespace zk {
namespace {

constexpr Color GROUND{0.36f, 0.62f, 0.25f, 1};
constexpr Color SOIL{0.47f, 0.33f, 0.2f, 1};
constexpr Color OBSTACLE{0.85f, 0.2f, 0.2f, 1};
constexpr Color PAD{1.0f, 0.6f, 0.1f, 0.85f};
constexpr Color FINISH{1, 1, 1, 0.9f};
constexpr Color CHECKPOINT{1.0f, 0.9f, 0.3f, 0.35f};
constexpr float GROUND_DEPTH = 30.0f;  // how far below the track the ground is filled

void AddPolygon(GameObject& object, std::vector<Vec2> points, Color color, int order) {
    auto& sprite = object.AddComponent<SpriteRenderer>();
    sprite.sprite = Sprite::Polygon(std::move(points));
    sprite.color = color;
    sprite.pivot = {0, 0};
    sprite.sortingOrder = order;
}

void AddGround(GameObject& object, const EdgeCollider2D& edge) {
    std::vector<Vec2> line = edge.Points();
    if (line.size() < 2) return;
    if (edge.Loop()) {
        AddPolygon(object, line, SOIL, -10);
        return;
    }
    float lowest = line.front().y;
    for (Vec2 p : line) lowest = std::min(lowest, p.y);
    const float bottom = lowest - GROUND_DEPTH;
    // Small convex pieces per segment: the renderer triangulates polygons as it draws them, so a few
    // corners each is far cheaper than one outline of the whole track. The soil under a segment is an
    // upright rectangle, which the renderer fills fast, topped by the triangle up to the segment.
    for (std::size_t i = 1; i < line.size(); ++i) {
        Vec2 a = line[i - 1];
        Vec2 b = line[i];
        const float low = std::min(a.y, b.y);
        AddPolygon(object, {{a.x, low}, {b.x, low}, {b.x, bottom}, {a.x, bottom}}, SOIL, -10);
        if (a.y != b.y) AddPolygon(object, {a, b, a.y > b.y ? Vec2{a.x, low} : Vec2{b.x, low}}, SOIL, -10);
        AddPolygon(object, {a, b, {b.x, b.y - 0.25f}, {a.x, a.y - 0.25f}}, GROUND, -9);
    }
}

Color TriggerColor(const std::string& tag) {
    if (tag == TAG_FINISH) return FINISH;
    if (tag == TAG_ACCELERATOR) return PAD;
    if (tag == TAG_CHECKPOINT) return CHECKPOINT;
    return Color::Clear();
}

void Decorate(GameObject& object) {
    for (Collider2D* collider : object.GetComponents<Collider2D>()) {
        if (auto* edge = dynamic_cast<EdgeCollider2D*>(collider)) {
            if (!edge->IsTrigger()) AddGround(object, *edge);
            continue;
        }
        auto* polygon = dynamic_cast<PolygonCollider2D*>(collider);
        if (polygon == nullptr) continue;
        Color color =
            collider->IsTrigger() ? TriggerColor(object.Tag()) : (object.Tag() == TAG_OBSTACLE ? OBSTACLE : GROUND);
        if (color.a > 0) AddPolygon(object, polygon->Points(), color, collider->IsTrigger() ? -5 : -8);
    }
    for (GameObject* child : object.Children()) Decorate(*child);
}

}  // namespace

void DecorateLevel(GameObject& levelRoot) {
    Decorate(levelRoot);
}

}  // namespace zk
