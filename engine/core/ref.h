#pragma once
// Weak handles to engine objects. Game code often asks "does X still exist?"; a Ref answers that safely:
// it reads as null once the object it points to has been destroyed (after the end-of-frame destroy, not at
// the Destroy() call). A Ref never keeps its object alive.

#include <memory>
#include <type_traits>

namespace zk {

// Base of everything a Ref can point to (GameObject, Component). Holds the shared "alive" flag.
class Trackable {
  public:
    Trackable() = default;
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { _life->alive = false; }

    struct Life {
        bool alive = true;
    };
    const std::shared_ptr<Life>& LifeFlag() const { return _life; }

  protected:
    // Called by the engine as destruction begins, so Refs read null even inside destructors.
    void MarkDead() { _life->alive = false; }

  private:
    std::shared_ptr<Life> _life = std::make_shared<Life>();
};

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: Ref r = nullptr reads naturally
    Ref(T* object) {        // NOLINT: implicit like a pointer
        if (object) {
            _life = object->LifeFlag();
            _ptr = object;
        }
    }
    Ref(T& object) : Ref(&object) {}  // NOLINT
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT: Ref<Derived> converts to Ref<Base>

    // The object, or nullptr once it has been destroyed (or if the Ref was never set).
    T* Get() const { return _life && _life->alive ? _ptr : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    // Precondition: the object is alive (check first; dereferencing a dead Ref is a programming error).
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() {
        _life.reset();
        _ptr = nullptr;
    }

    // Two Refs are equal when they point to the same living object, or are both null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

  private:
    std::shared_ptr<Trackable::Life> _life;
    T* _ptr = nullptr;
};

}  // namespace zk
