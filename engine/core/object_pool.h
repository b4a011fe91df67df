#pragma once
// Reusable copies of one template (Engine::RegisterTemplate), so that objects made and dropped often are
// not rebuilt each time. The pool does not own the copies: they live in the scene like any object, and a
// copy destroyed elsewhere (or by a scene load) simply drops out of the pool.
//
// A copy given back is deactivated (OnDisable, routines end) and parked under the pool's parent, if any;
// taking it reactivates it (OnEnable) at the asked position. Components should reset themselves in
// OnEnable.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace zk {

class Engine;
class GameObject;

class ObjectPool {
  public:
    // `parent` (optional) holds the idle copies; it must be an object of `engine`.
    ObjectPool(Engine& engine, std::string templateName, GameObject* parent = nullptr);

    // An idle copy, or a new one, active at world `position`, under `parent` when given (else under the
    // pool's parent, or a root). nullptr (logged) when the template is unknown.
    GameObject* Take(Vec3 position = {}, GameObject* parent = nullptr);
    // Returns a copy taken from this pool. Objects not taken from it, or given back twice, are refused (logged).
    void GiveBack(GameObject& object);
    // Makes idle copies until at least `count` are idle.
    void WarmUp(int count);

    std::size_t IdleCount();
    std::size_t InUseCount();
    const std::string& TemplateName() const { return _template; }

  private:
    void Prune();
    GameObject* Make();

    Engine* _engine;
    std::string _template;
    Ref<GameObject> _parent;
    std::vector<Ref<GameObject>> _idle;
    std::vector<Ref<GameObject>> _inUse;
};

}  // namespace zk
