#pragma once
// A named thing in a scene: a Transform, components and children. Created only through
// Engine::CreateObject / Engine::Instantiate; owned by the engine (with its scene) and destroyed through
// Engine::Destroy at the end of a frame. Hold a Ref<GameObject> to keep a handle across frames.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace zk {

class Engine;

class GameObject final : public Trackable {
  public:
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // "Untagged" unless set. Physics reports the tag of the other collider's object.
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    // Collision layer, 0..31; 0 by default.
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    // Unique for the engine's lifetime, never reused.
    std::uint64_t Id() const { return _id; }

    bool ActiveSelf() const { return _activeSelf; }
    // Active itself and every ancestor active.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Deactivating calls OnDisable on the enabled components of this object and its descendants that were
    // active, stops their routines and their per-frame hooks; activating calls OnEnable (and Start later).
    void SetActive(bool active);

    GameObject* Parent() const { return _parent; }
    // Re-parents (nullptr: make it a root). worldPositionStays keeps the world position and rotation.
    // Refused (logged) when it would make a cycle, or across engines.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& Children() const { return _children; }
    // Descendant by name path "a/b/c" (each step a direct child), or nullptr. Inactive ones are found too.
    GameObject* FindChild(std::string_view path) const;
    GameObject& Root();

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    Engine& GetEngine() const { return *_engine; }
    // Destroy() was called on it or an ancestor; it is gone at the end of the frame.
    bool IsBeingDestroyed() const { return _destroying; }
    // Survives scene loads (marked with Engine::DontDestroyOnLoad on its root).
    bool IsPersistent() const;

    // Constructs T(args...), attaches it and runs its Awake (and OnEnable when active) before returning.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must derive from zk::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // First component of type T (or derived), or nullptr. Components being destroyed are still returned
    // until the end of the frame.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : _components) {
            if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
        }
        return found;
    }
    // Depth first, this object included; skips inactive objects unless includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const GameObject* child : _children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    // This object, then its ancestors.
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent) {
            if (T* found = o->GetComponent<T>()) return found;
        }
        return nullptr;
    }
    // All components in attach order (borrowed pointers, valid until the end of the frame).
    std::vector<Component*> AllComponents() const;

  private:
    friend class Engine;
    friend class Component;

    GameObject(Engine& engine, std::uint64_t id, std::string name);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();

    Engine* _engine;
    std::uint64_t _id;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroying = false;
    bool _dead = false;  // OnDestroy done; freed at the end of the destroy pass
    bool _persistentRoot = false;
    bool _hasDeadComponents = false;
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Transform _transform{*this};
};

}  // namespace zk
