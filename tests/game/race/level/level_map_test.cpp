/*
 * Builds small Tiled maps as JSON in memory, hands their dumped text to ParseLevelMap, and checks
 * either the LevelMap that comes back or the error text. Helpers make single objects, ValidMap
 * joins five of them into an accepted map, and the tests edit a fresh copy of it before parsing.
 * Those edits reach objects by their place in the array, so the order inside ValidMap must not
 * change without changing the tests as well. Failure cases sit in one table and run through one
 * loop; the last test goes through LoadLevelMapFile instead.
 */
#include "game/race/level/level_map.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace zk {
namespace {

using Json = nlohmann::json;

// The value is taken as Json, so one helper serves numbers, strings, booleans and object ids. The
// type is written as given and never compared with the value, which lets a test pair them wrongly.
// The nested braces give a JSON object because each inner list is a pair that starts with a
// string.
Json Prop(const std::string& name, const std::string& type, Json value) {
    return {{"name", name}, {"type", type}, {"value", value}};
}

// x and y are the top left corner in pixels, with y growing downwards, while the parser reports
// the centre. The name is "r" plus the id, and the expected error texts below spell it out, as in
// object 9 "r9".
Json Rect(int id, const std::string& cls, float x, float y, float w, float h, Json props = Json::array()) {
    return {{"id", id},        {"name", "r" + std::to_string(id)},
            {"type", cls},     {"x", x},
            {"y", y},          {"width", w},
            {"height", h},     {"rotation", 0},
            {"visible", true}, {"properties", props}};
}

// Points carry "point": true and no size. Rotation is in degrees clockwise, so the -10 given to
// the checkpoint pose in ValidMap is read back as +10.
Json Point(int id, const std::string& cls, float x, float y, float rotation = 0) {
    return {{"id", id},
            {"name", "p" + std::to_string(id)},
            {"type", cls},
            {"x", x},
            {"y", y},
            {"point", true},
            {"rotation", rotation},
            {"width", 0},
            {"height", 0}};
}

// The key is "polygon" for a closed shape or "polyline" for an open one. Points are offsets from x
// and y: the ground in ValidMap is placed at y 320, so its last point (1280, -64) lies at pixel
// (1280, 256).
Json Poly(int id, const std::string& cls, const char* key, std::vector<std::pair<float, float>> pts, float x = 0,
          float y = 0) {
    Json points = Json::array();
    for (auto [px, py] : pts) points.push_back({{"x", px}, {"y", py}});
    return {{"id", id},   {"name", "s" + std::to_string(id)}, {"type", cls}, {"x", x}, {"y", y}, {"rotation", 0},
            {key, points}};
}

// A small valid map: ground line, start, a checkpoint with its pose, a finish.
Json ValidMap() {
    // The indices matter: 0 is the ground, 1 the start, 2 the checkpoint, 3 its pose and 4 the
    // finish. Only the ground, checkpoint and finish become pieces, so the first shape a test
    // appends turns up as pieces[3].
    Json objects = Json::array({
        Poly(1, "Ground", "polyline", {{0, 0}, {640, 0}, {1280, -64}}, 0, 320),
        Point(2, "Start", 64, 300),
        Rect(3, "CheckPoint", 320, 192, 32, 128, Json::array({Prop("CarStartPos", "object", 4)})),
        Point(4, "CarStartPos", 336, 300, -10),
        Rect(5, "Finish", 1200, 128, 32, 192),
    });
    // With 32 pixel tiles, one world unit is 32 pixels. "Id" has to stay first among the
    // properties, because a failure case overwrites entry 0 to spoil it.
    return {{"type", "map"},
            {"orientation", "orthogonal"},
            {"tilewidth", 32},
            {"tileheight", 32},
            {"properties", Json::array({Prop("Id", "int", 3), Prop("Version", "int", 2)})},
            {"layers", Json::array({{{"type", "objectgroup"}, {"name", "Track"}, {"objects", objects}}})}};
}

// Returns a reference into the map, so edits through it change the caller's copy. It works only
// while the first layer is the object layer itself, not once the layers are wrapped in a group.
Json& Objects(Json& map) {
    return map["layers"][0]["objects"];
}

TEST(LevelMap, ReadsAValidMapInWorldUnits) {
    LevelMap level;
    std::string error;
    ASSERT_TRUE(ParseLevelMap(ValidMap().dump(), "small.tmj", level, error)) << error;
    EXPECT_EQ(level.id, 3);
    EXPECT_EQ(level.version, 2);
    EXPECT_FLOAT_EQ(level.startPosition.x, 2);
    // Tiled's y grows downwards and the world's upwards, so pixel 300 becomes -300 / 32 = -9.375.
    EXPECT_FLOAT_EQ(level.startPosition.y, -300.0f / 32);
    ASSERT_EQ(level.pieces.size(), 3u);

    const MapPiece& ground = level.pieces[0];
    EXPECT_EQ(ground.tag, "Untagged");
    EXPECT_FALSE(ground.isTrigger);
    ASSERT_EQ(ground.shape.kind, MapShapeKind::Chain);
    // Drawn left to right; stored right to left so that its colliding side faces up.
    EXPECT_GT(ground.shape.points.front().x, ground.shape.points.back().x);

    // The rectangle has its corner at (320, 192) and measures 32 by 128, so its centre is (336,
    // 256) in pixels, or (10.5, -8) in the world. The pose comes from object 4, which the
    // checkpoint names by id.
    const MapPiece& checkpoint = level.pieces[1];
    EXPECT_EQ(checkpoint.tag, "CheckPoint");
    EXPECT_TRUE(checkpoint.isTrigger);
    EXPECT_EQ(checkpoint.shape.kind, MapShapeKind::Polygon);
    EXPECT_FLOAT_EQ(checkpoint.position.x, 336.0f / 32);  // the rectangle's centre
    EXPECT_FLOAT_EQ(checkpoint.position.y, -256.0f / 32);
    EXPECT_FLOAT_EQ(checkpoint.carStartPosition.x, 336.0f / 32);
    EXPECT_FLOAT_EQ(checkpoint.carStartRotation, 10) << "Tiled turns clockwise; the world counter-clockwise";

    EXPECT_FLOAT_EQ(level.finishLine.x, 1216.0f / 32);
}

TEST(LevelMap, ObjectsInsideGroupLayersAreRead) {
    Json map = ValidMap();
    // The right side is built in full before the assignment, so the old layers can be copied into
    // the new group. The tile layer beside it holds no objects and must neither fail the parse nor
    // add a piece.
    map["layers"] = Json::array({{{"type", "group"}, {"name", "Track"}, {"layers", map["layers"]}},
                                 {{"type", "tilelayer"}, {"name", "Art"}, {"data", Json::array()}}});
    LevelMap level;
    std::string error;
    ASSERT_TRUE(ParseLevelMap(map.dump(), "grouped.tmj", level, error)) << error;
    EXPECT_EQ(level.pieces.size(), 3u);
}

TEST(LevelMap, ConcaveGroundBecomesAClosedOutlineAndConvexStaysAPolygon) {
    Json map = ValidMap();
    Objects(map).push_back(Poly(6, "Ground", "polygon", {{0, 0}, {64, 0}, {32, 32}}, 100, 400));
    // The point (32, 16) cuts a notch into the top of the square and makes the outline concave, so
    // it is kept as a Loop. The triangle before it is convex and stays a Polygon.
    Objects(map).push_back(Poly(7, "Obstacle", "polygon", {{0, 0}, {64, 0}, {64, 64}, {32, 16}, {0, 64}}, 300, 400));
    LevelMap level;
    std::string error;
    ASSERT_TRUE(ParseLevelMap(map.dump(), "shapes.tmj", level, error)) << error;
    EXPECT_EQ(level.pieces[3].shape.kind, MapShapeKind::Polygon);
    EXPECT_EQ(level.pieces[4].shape.kind, MapShapeKind::Loop);
    EXPECT_EQ(level.pieces[4].tag, "Obstacle");
}

TEST(LevelMap, MoversAndRotatersKeepTheirParameters) {
    Json map = ValidMap();
    Objects(map).push_back(Rect(10, "Mover", 400, 100, 128, 16,
                                Json::array({Prop("TargetPosition", "object", 11), Prop("Time", "float", 2.5)})));
    // The target follows the mover that names it, so references must resolve whatever the order of
    // the objects. It adds no piece itself, which is why the rotater is pieces[4].
    Objects(map).push_back(Point(11, "Target", 464, 0));
    Objects(map).push_back(Rect(12, "Rotater", 600, 100, 128, 16,
                                Json::array({Prop("RotateSpeed", "float", -30), Prop("Limit", "int", 90),
                                             Prop("Listed", "bool", false), Prop("Tag", "string", "Obstacle")})));
    LevelMap level;
    std::string error;
    ASSERT_TRUE(ParseLevelMap(map.dump(), "moving.tmj", level, error)) << error;
    const MapPiece& mover = level.pieces[3];
    EXPECT_FLOAT_EQ(mover.moverTime, 2.5f);
    EXPECT_FLOAT_EQ(mover.moverTarget.x, 464.0f / 32);
    EXPECT_FLOAT_EQ(mover.moverTarget.y, 0);
    // The mover has no "Listed" property, so this pins the default to true.
    EXPECT_TRUE(mover.listed);
    const MapPiece& rotater = level.pieces[4];
    // The speed keeps its sign as written, unlike the rotation of a point, which is negated.
    EXPECT_FLOAT_EQ(rotater.rotateSpeed, -30);
    EXPECT_EQ(rotater.rotateLimit, 90);
    EXPECT_FALSE(rotater.listed);
    EXPECT_EQ(rotater.tag, "Obstacle");
}

struct BadMap {
    const char* what;
    // A function rather than a finished string, so the text is built only when the loop reaches
    // the case.
    std::function<std::string()> text;
    const char* expected;  // part of the message
};

TEST(LevelMap, MalformedMapsFailWithAMessageNamingFileAndObject) {
    // Wraps an edit into a function that applies it to a new ValidMap and dumps the result, so no
    // case sees another's damage. The edit is captured by value because the parameter is gone by
    // the time the returned function runs.
    auto edited = [](std::function<void(Json&)> edit) {
        return [edit] {
            Json map = ValidMap();
            edit(map);
            return map.dump();
        };
    };
    const std::vector<BadMap> cases = {
        {"not JSON", [] { return std::string("{\"layers\": [ oops"); }, "bad.tmj: is not valid JSON"},
        {"empty file", [] { return std::string(); }, "bad.tmj: is not valid JSON"},
        {"not an object", [] { return std::string("[1,2]"); }, "not a Tiled map"},
        {"no layers", edited([](Json& m) { m.erase("layers"); }), "no \"layers\""},
        {"no Id", edited([](Json& m) { m["properties"] = Json::array(); }), "no map property \"Id\""},
        {"Id not a number", edited([](Json& m) { m["properties"][0]["value"] = "three"; }), "\"Id\" is not a number"},
        {"no start", edited([](Json& m) { Objects(m).erase(1); }), "no object of class \"Start\""},
        {"two starts", edited([](Json& m) { Objects(m).push_back(Point(9, "Start", 0, 0)); }),
         "object 9 \"p9\" (Start): is a second \"Start\""},
        {"no finish", edited([](Json& m) { Objects(m).erase(4); }), "no object of class \"Finish\""},
        {"unknown class", edited([](Json& m) { Objects(m).push_back(Rect(9, "Trampoline", 0, 0, 10, 10)); }),
         "object 9 \"r9\" (Trampoline): has the unknown class \"Trampoline\""},
        {"degenerate polygon", edited([](Json& m) {
             // The three points lie on one line, so the closed outline encloses nothing.
             Objects(m).push_back(Poly(9, "Ground", "polygon", {{0, 0}, {32, 0}, {64, 0}}));
         }),
         "object 9 \"s9\" (Ground): loop has no area"},
        {"one-point line", edited([](Json& m) {
             Objects(m).push_back(Poly(9, "Ground", "polyline", {{0, 0}}));
         }),
         "object 9 \"s9\" (Ground): chain has 1 distinct points"},
        {"mover target of the wrong class", edited([](Json& m) {
             // Object 4 exists but is a CarStartPos, so it is the class check that must fail and
             // not the lookup.
             Objects(m).push_back(Rect(9, "Mover", 0, 0, 64, 16,
                                       Json::array({Prop("TargetPosition", "object", 4), Prop("Time", "float", 1)})));
         }),
         "must refer to a point of class \"Target\""},
        {"mover with zero time", edited([](Json& m) {
             // A proper target is added first, which leaves the time as the only fault in the map.
             Objects(m).push_back(Point(8, "Target", 0, 0));
             Objects(m).push_back(Rect(9, "Mover", 0, 0, 64, 16,
                                       Json::array({Prop("TargetPosition", "object", 8), Prop("Time", "float", 0)})));
         }),
         "has Time 0; the leg time must be positive"},
        {"mover with negative time", edited([](Json& m) {
             Objects(m).push_back(Point(8, "Target", 0, 0));
             Objects(m).push_back(Rect(9, "Mover", 0, 0, 64, 16,
                                       Json::array({Prop("TargetPosition", "object", 8), Prop("Time", "float", -1)})));
         }),
         "object 9 \"r9\" (Mover): has Time -1; the leg time must be positive"},
        {"mover without time", edited([](Json& m) {
             Objects(m).push_back(Point(8, "Target", 0, 0));
             Objects(m).push_back(Rect(9, "Mover", 0, 0, 64, 16, Json::array({Prop("TargetPosition", "object", 8)})));
         }),
         "needs the property \"Time\""},
        {"checkpoint without pose", edited([](Json& m) { Objects(m)[2]["properties"] = Json::array(); }),
         "object 3 \"r3\" (CheckPoint): needs the object property \"CarStartPos\""},
        {"checkpoint pose missing", edited([](Json& m) { Objects(m)[2]["properties"][0]["value"] = 77; }),
         "refers to object 77, which is missing"},
        {"concave trigger", edited([](Json& m) {
             // The same notched outline is accepted for an Obstacle, where it becomes a Loop; a
             // trigger class has to refuse it.
             Objects(m).push_back(Poly(9, "Accelerator", "polygon", {{0, 0}, {64, 0}, {64, 64}, {32, 16}, {0, 64}}));
         }),
         "object 9 \"s9\" (Accelerator): polygon is not convex"},
        {"trigger line", edited([](Json& m) {
             Objects(m).push_back(Poly(9, "Finish", "polyline", {{0, 0}, {9, 9}}));
         }),
         "a trigger needs an area"},
        {"oval", edited([](Json& m) {
             // Width 64 and height 32 make a true oval; an ellipse with equal sides would be a
             // circle.
             Json e = Rect(9, "Obstacle", 0, 0, 64, 32);
             e["ellipse"] = true;
             Objects(m).push_back(e);
         }),
         "only circles"},
        {"zero-size rectangle", edited([](Json& m) { Objects(m).push_back(Rect(9, "Ground", 0, 0, 0, 10)); }),
         "has no width or height"},
        {"coordinate not a number", edited([](Json& m) { Objects(m)[0]["x"] = "left"; }),
         "object 1 \"s1\" (Ground): \"x\" is not a number"},
        {"duplicate ids", edited([](Json& m) { Objects(m)[1]["id"] = 1; }), "same id as another object"},
        {"bad solid side", edited([](Json& m) { Objects(m)[0]["properties"] = {Prop("SolidSide", "string", "Left")}; }),
         "\"SolidSide\" must be"},
        {"groups nested too deep", edited([](Json& m) {
             Json layers = m["layers"];
             // Each pass wraps all the previous layers in one more group, giving 40 levels against
             // a limit of 16.
             for (int i = 0; i < 40; ++i) layers = Json::array({{{"type", "group"}, {"layers", layers}}});
             m["layers"] = layers;
         }),
         "nests group layers more than 16 deep"},
        {"huge outline", edited([](Json& m) {
             std::vector<std::pair<float, float>> points;
             // The y values alternate between 0 and 1, so neighbouring points differ and the line
             // keeps bending; the count is what breaks the limit.
             for (int i = 0; i < 5000; ++i) points.push_back({float(i), float(i % 2)});
             Objects(m).push_back(Poly(9, "Ground", "polyline", points));
         }),
         "object 9 \"s9\" (Ground): \"polyline\" has 5000 points; at most 4096"},
        {"future format", edited([](Json& m) { m["properties"].push_back(Prop("FormatVersion", "int", 99)); }),
         "format version 99"},
    };
    for (const BadMap& c : cases) {
        LevelMap level;
        std::string error;
        EXPECT_FALSE(ParseLevelMap(c.text(), "bad.tmj", level, error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": got \"" << error << "\"";
        // rfind with position 0 can match only at the very start, so this is a test for the
        // prefix. It holds for each case, including text that is not JSON at all.
        EXPECT_EQ(error.rfind("bad.tmj: ", 0), 0u) << c.what << ": the file comes first: " << error;
    }
}

TEST(LevelMap, MissingFileIsAFailureNamingThePath) {
    LevelMap level;
    std::string error;
    // The expected text is just the path, so the wording around it may change freely.
    EXPECT_FALSE(LoadLevelMapFile("/nonexistent/levelX.tmj", level, error));
    EXPECT_NE(error.find("/nonexistent/levelX.tmj"), std::string::npos);
}

}  // namespace
}  // namespace zk
