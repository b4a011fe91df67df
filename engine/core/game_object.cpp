/*
 * Keeps the object tree consistent as activity, parents and components change. An object's cached
 * _activeInHierarchy derives from its own flag and its parent's cached one, so SetActive and
 * SetParent both finish in RefreshActiveInHierarchy, which carries a change down the tree. Attach,
 * reached through AddComponent, takes ownership of a new component and wakes it.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/internal/guarded_call.h"
#include "engine/core/log.h"

namespace zk {

GameObject::GameObject(Engine& engine, std::uint64_t id, std::string name)
    : _engine(&engine), _id(id), _name(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    const bool now = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    // An unchanged result ends the walk, since the descendants depend on nothing else above them.
    // Activating a child of an inactive parent stops here, so no hook runs.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Index loops: hooks may add components or children while we walk.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (!now) _engine->_routines.StopAllOf(*_components[i]);
        _components[i]->SyncEnableState();
    }
    for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->RefreshActiveInHierarchy();
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent) {
        if (parent->_engine != _engine) {
            log::Error("SetParent refused: '{}' and '{}' belong to different engines", _name, parent->_name);
            return;
        }
        // Starts at the parent itself, so parenting an object to itself is refused too. Root and
        // IsPersistent climb until _parent is null and would never return on a cycle.
        for (GameObject* p = parent; p; p = p->_parent) {
            if (p == this) {
                log::Error("SetParent refused: '{}' would become its own ancestor", _name);
                return;
            }
        }
    }
    // Read before _parent changes, because IsPersistent asks the current root.
    const bool wasPersistent = IsPersistent();
    const Vec3 worldPosition = _transform.Position();
    const float worldRotation = _transform.Rotation();
    if (_parent) std::erase(_parent->_children, this);
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    // Persistence belongs to roots: under a parent the new root decides; taken out of a persistent
    // hierarchy the object stays persistent.
    _persistentRoot = !parent && wasPersistent;
    if (worldPositionStays) {
        _transform.SetPosition(worldPosition);
        _transform.SetRotation(worldRotation);
    }
    // A child under a dying parent dies with it.
    if (parent && parent->_destroying && !_destroying) _engine->Destroy(this);
    // Comes last, so hooks set off by the change see the new parent and the restored position.
    RefreshActiveInHierarchy();
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const GameObject* child : current->_children) {
            // The first child with a matching name wins and there is no backtracking: for "a/b",
            // if the first "a" has no "b", the result is nullptr even when a second "a" has one.
            if (child->_name == step) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never enters the loop and gives nullptr, not this object.
    return current == this ? nullptr : const_cast<GameObject*>(current);
}

GameObject& GameObject::Root() {
    GameObject* o = this;
    while (o->_parent) o = o->_parent;
    return *o;
}

bool GameObject::IsPersistent() const {
    const GameObject* o = this;
    while (o->_parent) o = o->_parent;
    return o->_persistentRoot;
}

std::vector<Component*> GameObject::AllComponents() const {
    std::vector<Component*> all;
    all.reserve(_components.size());
    for (const auto& c : _components) all.push_back(c.get());
    return all;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The reference stays valid if Awake attaches more components: the vector may move its
    // pointers, but not the component.
    Component& c = *component;
    c._owner = this;
    c._engine = _engine;
    c._destroying = _destroying;
    _components.push_back(std::move(component));
    internal::GuardedCall("Awake", typeid(c).name(), [&] { c.Awake(); });
    c._awake = true;  // set after Awake: enable changes made inside Awake notify only once, below
    c.SyncEnableState();
}

}  // namespace zk
