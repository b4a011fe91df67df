#pragma once
// A race level as read from its Tiled map (JSON, .tmj): plain data, checked, in world units, before any
// game object exists. assets/levels/README.md documents the map format for designers.
//
// World units are metres with y up and the origin at the map's bottom-left corner; Tiled works in
// pixels with y down from the top-left. `PixelsPerUnit` (a map property, default 32) converts. Every body of the level
// starts at rotation 0: shape points are stored already turned by the Tiled object's rotation, relative to the body's
// position.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace zk {

inline constexpr int LEVEL_MAP_FORMAT_VERSION = 1;  // the map property "FormatVersion"; 1 when missing

enum class MapShapeKind {
    Polygon,  // convex, at most 8 points, counter-clockwise: a solid or trigger piece
    Loop,     // closed outline of any shape, counter-clockwise: solid from outside only
    Chain,    // open line, oriented so that bodies meet it from its open side
    Circle,
};

struct MapShape {
    MapShapeKind kind = MapShapeKind::Polygon;
    std::vector<Vec2> points;  // relative to the piece's position
    Vec2 center{0, 0};         // circle only, relative to the piece's position
    float radius = 0;          // circle only
};

// One collider-carrying object of the map.
struct MapPiece {
    int objectId = 0;
    std::string name;       // the Tiled object's name (may be empty)
    std::string className;  // "Ground", "Obstacle", "CheckPoint", "Finish", "Accelerator", "TutorialPart1".."3",
                            // "Mover", "Rotater"
    std::string tag;        // the tag of the piece's object (see level_tags.h)
    bool isTrigger = false;
    Vec2 position{0, 0};  // body position, world units
    MapShape shape;
    float friction = 0.6f;

    // CheckPoint: the respawn pose of cars that pass it.
    Vec2 carStartPosition{0, 0};
    float carStartRotation = 0;  // degrees, counter-clockwise

    // Mover: far end of the path (world) and leg time in seconds.
    Vec2 moverTarget{0, 0};
    float moverTime = 0;
    // Rotater: degrees per second (signed, counter-clockwise positive) and sweep limit (0: forever).
    float rotateSpeed = 1;
    int rotateLimit = 0;
    // Movers and rotaters: listed in the level's MoverList/RotaterList (only listed ones are started).
    bool listed = true;
};

// An effect anchor (class "TriggerParticle").
struct MapEffect {
    int objectId = 0;
    std::string name;
    Vec2 position{0, 0};
};

struct LevelMap {
    std::string fileName;
    int id = 0;
    int version = 1;
    float pixelsPerUnit = 32;
    Vec2 startPosition{0, 0};  // where cars are created
    float startRotation = 0;
    Vec2 finishLine{0, 0};  // centre of the finish trigger
    std::vector<MapPiece> pieces;
    std::vector<MapEffect> effects;
};

// Parses and checks a map. On failure returns false and sets `error` to a message that names the file
// and, where one is to blame, the object ("level3.tmj: object 17 \"ramp\" (Ground): polygon is not convex").
// Never throws.
bool ParseLevelMap(std::string_view text, const std::string& fileName, LevelMap& out, std::string& error);

// Reads the file and parses it; a missing or unreadable file is a failure with its path in `error`.
bool LoadLevelMapFile(const std::string& path, LevelMap& out, std::string& error);

}  // namespace zk
