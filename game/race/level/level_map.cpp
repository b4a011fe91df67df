/*
 * Reads a Tiled JSON map into a LevelMap in world units, checking it along the way. Map properties
 * and height come first, because turning pixels into units needs them. Objects are then collected
 * from the layers into one list with an index by id, and only after that interpreted, so an object
 * may refer to one that stands later in the file. A failed check throws MapError from any depth;
 * ParseLevelMap turns it into a message and fills the caller's map only on success.
 */
#include "game/race/level/level_map.h"

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/physics/shape_geometry.h"
#include "game/race/level/level_tags.h"

namespace zk {

namespace {

using Json = nlohmann::json;

constexpr float DEG_PER_RAD = 57.29577951308232f;
// Limits that keep a broken or hostile map from exhausting the stack or the checks' quadratic time.
constexpr int MAX_GROUP_DEPTH = 16;
constexpr std::size_t MAX_SHAPE_POINTS = 4096;

// A failure inside the parser; caught at the top and turned into the message. Never leaves this file.
struct MapError {
    std::string message;
};

// One Tiled object as found in the file, before its class is interpreted.
struct RawObject {
    // Points into the JSON document that Parse holds as a local, so it is valid only while Parse
    // runs.
    const Json* json = nullptr;
    int id = 0;
    std::string name;
    std::string className;
};

// Serves a single file: the object list, the id index and the Start and Finish flags are filled by
// Parse and not cleared, so a second Parse on the same object would see the first map's objects.
class Parser {
  public:
    Parser(const std::string& fileName, LevelMap& out) : _file(fileName), _out(out) {}

    void Parse(std::string_view text) {
        // The last argument turns parse exceptions off; malformed text comes back as a discarded
        // value, which the next line reports.
        Json map = Json::parse(text, nullptr, false);
        if (map.is_discarded()) Fail("is not valid JSON");
        if (!map.is_object()) Fail("is not a Tiled map (the top level is not an object)");
        // A missing "type" is accepted, but one that is present must be the text "map". The
        // orientation below is treated the same way.
        if (auto type = map.find("type"); type != map.end() && (!type->is_string() || *type != "map")) {
            Fail("is not a Tiled map (\"type\" is not \"map\")");
        }
        if (auto orientation = map.find("orientation");
            orientation != map.end() && (!orientation->is_string() || *orientation != "orthogonal")) {
            Fail("must use the orthogonal orientation");
        }
        ReadMapProperties(map);
        const Json* height = Member(map, "height");
        const Json* tileHeight = Member(map, "tileheight");
        if (height && tileHeight && height->is_number() && tileHeight->is_number()) {
            // Height in tiles times pixels per tile, for example 20 * 32 = 640. Without both
            // numbers it stays 0, and an object at y 64 then lands at -2 with 32 pixels per unit.
            _mapHeightPixels = height->get<float>() * tileHeight->get<float>();
            if (!std::isfinite(_mapHeightPixels) || _mapHeightPixels < 0) Fail("has a height that is not usable");
        }
        auto layers = map.find("layers");
        if (layers == map.end() || !layers->is_array()) Fail("has no \"layers\" array");
        CollectObjects(*layers);
        for (const RawObject& object : _objects) Interpret(object);
        // Tested after the whole list is done, since Start and Finish may stand anywhere in the
        // file.
        if (!_haveStart) Fail("has no object of class \"Start\" (where cars are created)");
        if (!_haveFinish) Fail("has no object of class \"Finish\"");
    }

  private:
    // Both overloads throw and do not return, so the code after a check can use the value without
    // testing it again.
    [[noreturn]] void Fail(const std::string& what) const { throw MapError{fmt::format("{}: {}", _file, what)}; }
    [[noreturn]] void Fail(const RawObject& object, const std::string& what) const {
        throw MapError{fmt::format("{}: object {} \"{}\" ({}): {}", _file, object.id, object.name,
                                   object.className.empty() ? "no class" : object.className, what)};
    }

    // ---- values ----

    static const Json* Member(const Json& json, const char* key) {
        auto it = json.find(key);
        return it == json.end() ? nullptr : &*it;
    }

    float Number(const RawObject& object, const char* key, float fallback) const {
        const Json* value = Member(*object.json, key);
        // The fallback covers a missing key only; a key of the wrong type is an error, so a
        // mistake in the map does not quietly turn into a default.
        if (!value) return fallback;
        if (!value->is_number()) Fail(object, fmt::format("\"{}\" is not a number", key));
        float f = value->get<float>();
        if (!std::isfinite(f)) Fail(object, fmt::format("\"{}\" is not a finite number", key));
        return f;
    }

    static const Json* Property(const Json& json, const std::string& name) {
        const Json* properties = Member(json, "properties");
        if (!properties || !properties->is_array()) return nullptr;
        // Tiled stores custom properties as a list of objects with "name" and "value". Malformed
        // entries are passed over, and the first one with the wanted name is taken.
        for (const Json& p : *properties) {
            if (!p.is_object()) continue;
            const Json* n = Member(p, "name");
            if (n && n->is_string() && *n == name) return &p;
        }
        return nullptr;
    }

    // A property's value with its Tiled type checked; nullopt when absent.
    template <typename Reporter>
    std::optional<double> NumberProperty(const Json& json, const std::string& name, bool integer,
                                         Reporter&& fail) const {
        const Json* p = Property(json, name);
        if (!p) return std::nullopt;
        const Json* value = Member(*p, "value");
        // The `fail` passed in must throw: `value` may be null here and is dereferenced on the
        // next line.
        if (!value || !value->is_number()) fail(fmt::format("property \"{}\" is not a number", name));
        double d = value->get<double>();
        if (!std::isfinite(d)) fail(fmt::format("property \"{}\" is not a finite number", name));
        // Judged by value and not by JSON type: 3.0 counts as whole, 3.5 does not.
        if (integer && d != std::floor(d)) fail(fmt::format("property \"{}\" must be a whole number", name));
        return d;
    }

    std::optional<double> ObjectNumber(const RawObject& object, const std::string& name, bool integer) const {
        return NumberProperty(*object.json, name, integer, [&](const std::string& what) { Fail(object, what); });
    }

    std::optional<std::string> StringProperty(const RawObject& object, const std::string& name) const {
        const Json* p = Property(*object.json, name);
        if (!p) return std::nullopt;
        const Json* value = Member(*p, "value");
        if (!value || !value->is_string()) Fail(object, fmt::format("property \"{}\" is not text", name));
        return value->get<std::string>();
    }

    std::optional<bool> BoolProperty(const RawObject& object, const std::string& name) const {
        const Json* p = Property(*object.json, name);
        if (!p) return std::nullopt;
        const Json* value = Member(*p, "value");
        if (!value || !value->is_boolean()) Fail(object, fmt::format("property \"{}\" is not true or false", name));
        return value->get<bool>();
    }

    // The object an object-reference property points at.
    const RawObject& Referenced(const RawObject& object, const std::string& name, const std::string& wantClass) const {
        const Json* p = Property(*object.json, name);
        if (!p)
            Fail(object, fmt::format("needs the object property \"{}\" (a point of class \"{}\")", name, wantClass));
        const Json* value = Member(*p, "value");
        if (!value || !value->is_number_integer()) Fail(object, fmt::format("property \"{}\" is not an object", name));
        // Tiled stores an object reference as the target's id. The index leads from there to the
        // collected object, whose class and point shape are checked so that callers can read its
        // pose directly.
        int id = value->get<int>();
        auto it = _byId.find(id);
        if (it == _byId.end())
            Fail(object, fmt::format("property \"{}\" refers to object {}, which is missing", name, id));
        const RawObject& target = _objects[it->second];
        if (target.className != wantClass || !IsPoint(target)) {
            Fail(object, fmt::format("property \"{}\" must refer to a point of class \"{}\"", name, wantClass));
        }
        // The reference stays good because the object list no longer grows once interpretation has
        // begun.
        return target;
    }

    // ---- map ----

    void ReadMapProperties(const Json& map) {
        auto fail = [&](const std::string& what) { Fail(what); };
        auto format = NumberProperty(map, "FormatVersion", true, fail);
        // A map without a format version is read as it is; a version above the supported one is
        // refused rather than half understood.
        if (format && (*format < 1 || *format > LEVEL_MAP_FORMAT_VERSION)) {
            Fail(fmt::format("has format version {}; this game reads up to {}", *format, LEVEL_MAP_FORMAT_VERSION));
        }
        auto id = NumberProperty(map, "Id", true, fail);
        if (!id) Fail("has no map property \"Id\" (the level number)");
        // The range is tested while the value is still a double, so the cast to int below cannot
        // overflow.
        if (*id < 0 || *id > 1000) Fail(fmt::format("has Id {}, outside 0..1000", *id));
        _out.id = int(*id);
        auto version = NumberProperty(map, "Version", true, fail);
        _out.version = version ? int(*version) : 1;
        if (_out.version < 1) Fail(fmt::format("has Version {}; versions start at 1", _out.version));
        auto ppu = NumberProperty(map, "PixelsPerUnit", false, fail);
        _out.pixelsPerUnit = ppu ? float(*ppu) : 32.0f;
        // ToWorld divides by this value. It is tested after narrowing to float, so a tiny number
        // that becomes 0 is refused too.
        if (!(_out.pixelsPerUnit > 0)) Fail("has a PixelsPerUnit that is not positive");
    }

    void CollectObjects(const Json& layers, int depth = 0) {
        // The top-level list has depth 0, so 16 groups inside one another are accepted and the
        // layers of a 17th are refused.
        if (depth > MAX_GROUP_DEPTH) Fail(fmt::format("nests group layers more than {} deep", MAX_GROUP_DEPTH));
        for (const Json& layer : layers) {
            if (!layer.is_object()) continue;
            const Json* type = Member(layer, "type");
            if (!type || !type->is_string()) continue;
            if (*type == "group") {
                if (const Json* inner = Member(layer, "layers"); inner && inner->is_array())
                    CollectObjects(*inner, depth + 1);
                continue;
            }
            if (*type != "objectgroup") continue;  // tile and image layers are artwork only
            const Json* objects = Member(layer, "objects");
            if (!objects || !objects->is_array()) continue;
            for (const Json& json : *objects) {
                if (!json.is_object()) Fail("has an object that is not a JSON object");
                RawObject object;
                object.json = &json;
                const Json* id = Member(json, "id");
                if (!id || !id->is_number_integer()) Fail("has an object without an integer \"id\"");
                object.id = id->get<int>();
                if (const Json* name = Member(json, "name"); name && name->is_string()) object.name = *name;
                // Tiled writes the class as "type" in JSON maps; newer versions may use "class".
                for (const char* key : {"type", "class"}) {
                    if (const Json* c = Member(json, key); c && c->is_string() && !c->get<std::string>().empty()) {
                        // The keys are tried in this order and a later non-empty one overwrites,
                        // so "class" wins when both are filled in. An empty text leaves the
                        // earlier result in place.
                        object.className = *c;
                    }
                }
                // References are resolved by id, so a duplicate would make the target ambiguous.
                // The index spans every object layer, nested ones included.
                if (_byId.count(object.id)) Fail(object, "has the same id as another object");
                // Stores the position in the list, not a pointer, because the list may move its
                // elements as it grows.
                _byId[object.id] = _objects.size();
                _objects.push_back(std::move(object));
            }
        }
    }

    // ---- geometry ----

    static bool IsPoint(const RawObject& object) {
        const Json* point = Member(*object.json, "point");
        return point && point->is_boolean() && point->get<bool>();
    }

    // The map's bottom-left corner is the world origin, y up.
    Vec2 ToWorld(float px, float py) const {
        // With a height of 640 pixels and 32 pixels per unit, the pixel point (64, 576) becomes
        // (2, 2): 64 / 32 across and (640 - 576) / 32 up.
        return {px / _out.pixelsPerUnit, (_mapHeightPixels - py) / _out.pixelsPerUnit};
    }

    // Tiled rotates clockwise on screen (y down) about the object's x, y.
    static Vec2 RotateScreen(Vec2 local, float degrees) {
        float r = degrees / DEG_PER_RAD;
        float c = std::cos(r), s = std::sin(r);
        // With y pointing down this form turns clockwise: (1, 0) by 90 degrees gives (0, 1), which
        // is from right to down on screen.
        return {local.x * c - local.y * s, local.x * s + local.y * c};
    }

    Vec2 ObjectOrigin(const RawObject& object) const { return ToWorld(Number(object, "x", 0), Number(object, "y", 0)); }

    // World position of a point relative to the object, in the object's own (screen) frame.
    Vec2 ScreenToWorld(const RawObject& object, Vec2 screenLocal) const {
        float rotation = Number(object, "rotation", 0);
        // The turn must come before ToWorld: that call flips y, after which the same angle would
        // turn the other way.
        Vec2 turned = RotateScreen(screenLocal, rotation);
        return ToWorld(Number(object, "x", 0) + turned.x, Number(object, "y", 0) + turned.y);
    }

    std::vector<Vec2> PointList(const RawObject& object, const char* key) const {
        const Json* list = Member(*object.json, key);
        // The key must be present, as `list` is not tested for null. BuildShape ensures this by
        // asking only for the outline that OutlineOf has found.
        if (!list->is_array()) Fail(object, fmt::format("\"{}\" is not a list of points", key));
        // Checked before any point is converted, so an oversized list does not reach the shape
        // checks.
        if (list->size() > MAX_SHAPE_POINTS) {
            Fail(object,
                 fmt::format("\"{}\" has {} points; at most {} are allowed", key, list->size(), MAX_SHAPE_POINTS));
        }
        std::vector<Vec2> points;
        for (const Json& p : *list) {
            const Json* x = p.is_object() ? Member(p, "x") : nullptr;
            const Json* y = p.is_object() ? Member(p, "y") : nullptr;
            if (!x || !y || !x->is_number() || !y->is_number()) {
                Fail(object, fmt::format("\"{}\" has a point without numeric x and y", key));
            }
            points.push_back(ScreenToWorld(object, {x->get<float>(), y->get<float>()}));
        }
        return points;
    }

    enum class Outline { Rectangle, Polygon, Polyline, Ellipse, Point };

    Outline OutlineOf(const RawObject& object) const {
        if (IsPoint(object)) return Outline::Point;
        if (const Json* e = Member(*object.json, "ellipse"); e && e->is_boolean() && e->get<bool>()) {
            return Outline::Ellipse;
        }
        if (Member(*object.json, "polygon")) return Outline::Polygon;
        if (Member(*object.json, "polyline")) return Outline::Polyline;
        // Text and tile objects also have a width and height, so without this test they would pass
        // for rectangles, which Tiled marks with no key of their own.
        if (Member(*object.json, "text") || Member(*object.json, "gid")) {
            Fail(object, "text and tile objects cannot carry a collider");
        }
        return Outline::Rectangle;
    }

    void CheckShape(const RawObject& object, const std::vector<Vec2>& points, const std::string& what) const {
        std::string problem = ShapeProblem(points, what);
        if (!problem.empty()) Fail(object, what + " " + problem);
    }

    // Builds the piece's shape. The body sits at the centre of a rectangle or circle and at the x, y of a
    // polygon or line: that is the pivot a rotater turns about.
    void BuildShape(const RawObject& object, MapPiece& piece, bool trigger) const {
        Outline outline = OutlineOf(object);
        if (outline == Outline::Point) Fail(object, "is a point; this class needs a shape");
        float width = Number(object, "width", 0);
        float height = Number(object, "height", 0);
        if (outline == Outline::Rectangle || outline == Outline::Ellipse) {
            if (!(width > 0) || !(height > 0)) Fail(object, "has no width or height");
            // Half the size is turned about the object's corner to find the centre. A 64 x 32
            // rectangle rotated by 90 degrees has its centre at pixel offset (-16, 32) from its x,
            // y.
            piece.position = ScreenToWorld(object, {width / 2, height / 2});
        } else {
            piece.position = ObjectOrigin(object);
        }

        if (outline == Outline::Ellipse) {
            // Allows a difference of 1% of the longer side, for circles drawn by hand: 100 x 99.5
            // passes, 100 x 98 does not.
            if (std::fabs(width - height) > 0.01f * std::max(width, height)) {
                Fail(object, "is an ellipse; only circles (equal width and height) are supported");
            }
            piece.shape.kind = MapShapeKind::Circle;
            // The radius comes from the width alone. The shape's centre offset is left untouched,
            // as the body already sits at the circle's centre.
            piece.shape.radius = width / 2 / _out.pixelsPerUnit;
            return;
        }

        std::vector<Vec2> world;
        bool open = outline == Outline::Polyline;
        if (outline == Outline::Rectangle) {
            world = {ScreenToWorld(object, {0, 0}), ScreenToWorld(object, {width, 0}),
                     ScreenToWorld(object, {width, height}), ScreenToWorld(object, {0, height})};
        } else {
            world = PointList(object, open ? "polyline" : "polygon");
        }
        // Makes the points relative to the body. An unrotated 64 x 32 rectangle at 32 pixels per
        // unit ends up with corners at x = -1 and 1, y = -0.5 and 0.5.
        for (Vec2& p : world) p -= piece.position;
        // Comes before the checks and the point count below, so those judge the welded outline.
        WeldPoints(world, !open);

        if (open) {
            if (trigger) Fail(object, "is a line; a trigger needs an area");
            CheckShape(object, world, "chain");
            // A line encloses nothing, so the map has to say which side is solid; Below is assumed
            // when it does not.
            auto side = StringProperty(object, "SolidSide").value_or("Below");
            if (side != "Below" && side != "Above")
                Fail(object, "property \"SolidSide\" must be \"Below\" or \"Above\"");
            OrientOpenChain(world, side == "Above" ? SolidSide::Above : SolidSide::Below);
            piece.shape.kind = MapShapeKind::Chain;
            piece.shape.points = std::move(world);
            return;
        }
        OrientLoop(world);
        // An outline with few enough points that also passes the polygon check becomes a filled
        // Polygon; another one, such as a concave piece of ground, goes on to the Loop check. The
        // count is compared first, so a long outline skips the polygon check here.
        bool convexPiece = world.size() <= MAX_POLYGON_POINTS && ShapeProblem(world, "polygon").empty();
        if (trigger && !convexPiece) CheckShape(object, world, "polygon");  // names why it is not usable
        if (convexPiece) {
            piece.shape.kind = MapShapeKind::Polygon;
        } else {
            CheckShape(object, world, "loop");
            piece.shape.kind = MapShapeKind::Loop;
        }
        piece.shape.points = std::move(world);
    }

    // ---- classes ----

    void Interpret(const RawObject& object) {
        const std::string& c = object.className;
        if (c == "Start") {
            if (!IsPoint(object)) Fail(object, "must be a point");
            if (_haveStart) Fail(object, "is a second \"Start\"; a level has one");
            _haveStart = true;
            _out.startPosition = ObjectOrigin(object);
            // Negated because Tiled's angles run clockwise while world angles, with y up, run
            // counter-clockwise: 30 in the map becomes -30. A checkpoint's pose below is handled
            // alike.
            _out.startRotation = -Number(object, "rotation", 0);
            return;
        }
        if (c == "CarStartPos" || c == "Target") {
            if (!IsPoint(object)) Fail(object, "must be a point");
            return;  // read through the objects that refer to it
        }
        if (c == "TriggerParticle") {
            if (!IsPoint(object)) Fail(object, "must be a point");
            _out.effects.push_back({object.id, object.name, ObjectOrigin(object)});
            return;
        }

        MapPiece piece;
        piece.objectId = object.id;
        piece.name = object.name;
        // A shape without a class is taken as ground, so plain terrain needs no class in the
        // editor. A misspelt class is not: it ends in the error below.
        piece.className = c.empty() ? "Ground" : c;
        if (c.empty() || c == "Ground") {
            piece.tag = TAG_UNTAGGED;
        } else if (c == "Obstacle") {
            piece.tag = TAG_OBSTACLE;
        } else if (c == "CheckPoint" || c == "Finish" || c == "Accelerator" || c == "TutorialPart1" ||
                   c == "TutorialPart2" || c == "TutorialPart3") {
            // The class name doubles as the collider's tag, so these names must match the tags
            // that other code compares against.
            piece.tag = c;
            piece.isTrigger = true;
        } else if (c == "Mover" || c == "Rotater") {
            piece.tag = StringProperty(object, "Tag").value_or(std::string(TAG_UNTAGGED));
            // Moving pieces are solid, so their tag is limited to the two that solid pieces use; a
            // trigger tag such as "Finish" is refused.
            if (piece.tag != TAG_UNTAGGED && piece.tag != TAG_OBSTACLE) {
                Fail(object, "property \"Tag\" must be \"Untagged\" or \"Obstacle\"");
            }
            piece.listed = BoolProperty(object, "Listed").value_or(true);
        } else {
            Fail(object, fmt::format("has the unknown class \"{}\"", c));
        }
        // Must follow the class branches above, which set isTrigger, and precede the Finish branch
        // below, which reads the piece's position.
        BuildShape(object, piece, piece.isTrigger);
        // Without the property the piece keeps the default friction of MapPiece.
        if (auto friction = ObjectNumber(object, "Friction", false)) {
            if (*friction < 0) Fail(object, "property \"Friction\" is negative");
            piece.friction = float(*friction);
        }

        if (c == "CheckPoint") {
            const RawObject& pose = Referenced(object, "CarStartPos", "CarStartPos");
            piece.carStartPosition = ObjectOrigin(pose);
            piece.carStartRotation = -Number(pose, "rotation", 0);
        } else if (c == "Finish") {
            if (_haveFinish) Fail(object, "is a second \"Finish\"; a level has one");
            _haveFinish = true;
            // The body's position stands for the line: the centre of a rectangle or circle, but
            // the x, y of a polygon.
            _out.finishLine = piece.position;
        } else if (c == "Mover") {
            const RawObject& target = Referenced(object, "TargetPosition", "Target");
            // Only the target's position is kept; its rotation is not read.
            piece.moverTarget = ObjectOrigin(target);
            auto time = ObjectNumber(object, "Time", false);
            if (!time) Fail(object, "needs the property \"Time\" (seconds per leg)");
            if (!(*time > 0)) Fail(object, fmt::format("has Time {}; the leg time must be positive", *time));
            piece.moverTime = float(*time);
        } else if (c == "Rotater") {
            piece.rotateSpeed = float(ObjectNumber(object, "RotateSpeed", false).value_or(1.0));
            piece.rotateLimit = int(ObjectNumber(object, "Limit", true).value_or(0));
            if (piece.rotateLimit < 0) Fail(object, "property \"Limit\" is negative");
        }
        // Pieces are added in file order, which is therefore also the order in which BuildLevel
        // creates them and lists the moving parts.
        _out.pieces.push_back(std::move(piece));
    }

    std::string _file;
    LevelMap& _out;
    std::vector<RawObject> _objects;
    std::map<int, std::size_t> _byId;
    bool _haveStart = false;
    bool _haveFinish = false;
    float _mapHeightPixels = 0;
};

// Cuts the path down to the file name for messages: "assets/levels/level1.tmj" gives "level1.tmj",
// and a name without a slash is returned whole.
std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool ParseLevelMap(std::string_view text, const std::string& fileName, LevelMap& out, std::string& error) {
    // Parsing fills this local map, so `out` keeps its old content when a check fails halfway.
    LevelMap map;
    map.fileName = fileName;
    try {
        Parser(fileName, map).Parse(text);
    } catch (const MapError& e) {
        error = e.message;
        return false;
    } catch (const std::exception& e) {
        // Catches what is not a MapError, such as an exception from the JSON library, and reports
        // it the same way, so a bad file does not end in an exception at the caller.
        error = fmt::format("{}: cannot be read: {}", fileName, e.what());
        return false;
    }
    out = std::move(map);
    return true;
}

bool LoadLevelMapFile(const std::string& path, LevelMap& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be opened", path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Tests for a read error only. An empty file passes here and is then reported by the parser as
    // not valid JSON.
    if (in.bad()) {
        error = fmt::format("{}: cannot be read", path);
        return false;
    }
    return ParseLevelMap(text.str(), BaseName(path), out, error);
}

}  // namespace zk
