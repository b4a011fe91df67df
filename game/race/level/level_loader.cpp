/*
 * Registers one template per map file and builds the level's object tree when a template is
 * instantiated. RegisterLevelTemplates hands each template its own parsed map, and BuildLevel
 * works from that map alone. The tree grows under an inactive root that is switched on as the last
 * step, so components can be added and configured in between without a collider being built twice.
 */
#include "game/race/level/level_loader.h"

#include <fmt/format.h>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody2d.h"
#include "game/race/level/check_point.h"
#include "game/race/level/finish_point.h"
#include "game/race/level/level.h"
#include "game/race/level/level_tags.h"
#include "game/race/level/mover.h"
#include "game/race/level/rotater.h"
#include "game/race/level/trigger_particle.h"

#ifndef ZIPKART_LEVELS_DIR
#define ZIPKART_LEVELS_DIR "assets/levels"
#endif

namespace zk {

namespace {

// The pose is in level coordinates, for nested children too: a checkpoint's Marker is given the
// same pose as its parent and should lie on it, not be offset by it. The pose is set after the
// parent for that reason.
GameObject& Child(Engine& engine, GameObject& parent, std::string name, Vec2 position, float rotation = 0) {
    GameObject& object = engine.CreateObject(std::move(name));
    object.SetParent(&parent, false);
    object.GetTransform().SetPosition(Vec3(position));
    object.GetTransform().SetRotation(rotation);
    return object;
}

void AddCollider(GameObject& object, const MapPiece& piece) {
    Collider2D* collider = nullptr;
    switch (piece.shape.kind) {
        case MapShapeKind::Polygon:
            // Polygon and Circle are filled shapes, while Loop and Chain share the edge collider;
            // its flag closes a Loop back to its first point and leaves a Chain open.
            collider = &object.AddComponent<PolygonCollider2D>(piece.shape.points);
            break;
        case MapShapeKind::Loop:
            collider = &object.AddComponent<EdgeCollider2D>(piece.shape.points, true);
            break;
        case MapShapeKind::Chain:
            collider = &object.AddComponent<EdgeCollider2D>(piece.shape.points, false);
            break;
        case MapShapeKind::Circle:
            collider = &object.AddComponent<CircleCollider2D>(piece.shape.radius, piece.shape.center);
            break;
    }
    // The object is still inactive: these settings are in place before the shape is first built.
    collider->SetTrigger(piece.isTrigger);
    collider->SetFriction(piece.friction);
}

std::string PieceName(const MapPiece& piece) {
    // An unnamed piece gets its class and map id, for example "Ground 12", so it can be found
    // again in the map editor.
    return piece.name.empty() ? fmt::format("{} {}", piece.className, piece.objectId) : piece.name;
}

}  // namespace

std::string LevelTemplateName(int levelNumber) {
    return fmt::format("Levels/Level{}", levelNumber);
}

std::filesystem::path DefaultLevelsDir() {
    // An empty variable counts as unset; otherwise the result would be the relative path "levels".
    if (const char* assets = std::getenv("ZIPKART_ASSETS"); assets && *assets) {
        return std::filesystem::path(assets) / "levels";
    }
    return ZIPKART_LEVELS_DIR;
}

GameObject& BuildLevel(Engine& engine, const LevelMap& map) {
    PhysicsSystem::Of(engine).SetLayersCollide(LAYER_CAR, LAYER_CAR, false);
    GameObject& root = engine.CreateObject("Level");
    // Built inactive so every collider is made once, with its final settings, on activation.
    root.SetActive(false);
    Level& level = root.AddComponent<Level>();
    level.Id = map.id;
    level.Version = map.version;
    level.CarStartPosition = Child(engine, root, "CarStartPosition", map.startPosition, map.startRotation);
    level.FinishLine = Child(engine, root, "FinishLine", map.finishLine);

    for (const MapPiece& piece : map.pieces) {
        // No rotation is passed, because the parser has already turned the outline points; the
        // object starts at angle 0 even when it was drawn rotated.
        GameObject& object = Child(engine, root, PieceName(piece), piece.position);
        object.SetTag(piece.tag);
        // Moving pieces get a kinematic body, which is moved by its velocity and not pushed by
        // what hits it. It is added ahead of the collider.
        if (piece.className == "Mover" || piece.className == "Rotater") {
            object.AddComponent<Rigidbody2D>(BodyType::Kinematic);
        }
        AddCollider(object, piece);
        if (piece.className == "Mover") {
            Mover& mover = object.AddComponent<Mover>();
            mover.TargetPosition = piece.moverTarget;
            mover.Time = piece.moverTime;
            // An unlisted mover still gets its target and time; it is merely left out of the list
            // that StartMovingParts walks. Rotaters below work the same way.
            if (piece.listed) level.MoverList.push_back(&mover);
        } else if (piece.className == "Rotater") {
            Rotater& rotater = object.AddComponent<Rotater>();
            rotater.RotateSpeed = piece.rotateSpeed;
            rotater.Limit = piece.rotateLimit;
            if (piece.listed) level.RotaterList.push_back(&rotater);
        } else if (piece.className == "CheckPoint") {
            CheckPoint& checkpoint = object.AddComponent<CheckPoint>();
            GameObject& pose =
                Child(engine, root, PieceName(piece) + " CarStartPos", piece.carStartPosition, piece.carStartRotation);
            Child(engine, pose, "Marker", piece.carStartPosition, piece.carStartRotation);
            checkpoint.CarStartPos = pose;
            checkpoint.DevImage = Child(engine, object, "DevImage", piece.position);
        } else if (piece.className == "Finish") {
            object.AddComponent<FinishPoint>();
        }
    }
    for (const MapEffect& effect : map.effects) {
        GameObject& object =
            Child(engine, root, effect.name.empty() ? fmt::format("TriggerParticle {}", effect.objectId) : effect.name,
                  effect.position);
        TriggerParticle& particles = object.AddComponent<TriggerParticle>();
        // Gathers the five separate fields so that the loop can fill them by index; slot 0
        // receives the child "ParticleSystem1". The children all sit at the effect's own position.
        Ref<GameObject>* slots[] = {&particles.ParticleSystem1, &particles.ParticleSystem2, &particles.ParticleSystem3,
                                    &particles.ParticleSystem4, &particles.ParticleSystem5};
        for (int i = 0; i < 5; ++i) {
            *slots[i] = Child(engine, object, fmt::format("ParticleSystem{}", i + 1), effect.position);
        }
    }
    root.SetActive(true);
    return root;
}

bool RegisterLevelTemplates(Engine& engine, const std::filesystem::path& levelsDir, std::vector<std::string>* errors) {
    struct Entry {
        std::string file;
        std::string templateName;
        int id;
    };
    std::vector<Entry> entries;
    for (int n = 1; n <= LEVEL_COUNT; ++n) entries.push_back({fmt::format("level{}.tmj", n), LevelTemplateName(n), n});
    entries.push_back({"tutorial.tmj", TUTORIAL_LEVEL_TEMPLATE, 0});

    bool all = true;
    for (const Entry& entry : entries) {
        auto map = std::make_shared<LevelMap>();
        std::string error;
        bool ok = LoadLevelMapFile((levelsDir / entry.file).string(), *map, error);
        // The file name decides the template, so the Id inside must agree: level3.tmj with Id 5 is
        // refused, and the tutorial must carry 0. This keeps Level::Id equal to the number in the
        // template's name.
        if (ok && map->id != entry.id) {
            error = fmt::format("{}: has Id {}; this file must have Id {}", entry.file, map->id, entry.id);
            ok = false;
        }
        if (!ok) {
            log::Error("level: {}", error);
            if (errors) errors->push_back(error);
            all = false;
            // Carries on with the next file, so a single run reports each map that fails.
            continue;
        }
        // The lambda holds a shared pointer to this iteration's map, which keeps the data alive
        // for as long as the template can be instantiated.
        engine.RegisterTemplate(entry.templateName, [map](Engine& e) -> GameObject& { return BuildLevel(e, *map); });
    }
    return all;
}

}  // namespace zk
