/*
 * Lends out copies by moving weak handles between an idle list and an in-use list: Take moves one
 * across and GiveBack moves it back. Take, GiveBack, WarmUp and the two counts first call Prune,
 * so no entry they read points to an object that is gone or being destroyed.
 */
#include "engine/core/object_pool.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace zk {

ObjectPool::ObjectPool(Engine& engine, std::string templateName, GameObject* parent)
    : _engine(&engine), _template(std::move(templateName)), _parent(parent) {}

void ObjectPool::Prune() {
    auto gone = [](const Ref<GameObject>& r) { return !r || r->IsBeingDestroyed(); };
    std::erase_if(_idle, gone);
    std::erase_if(_inUse, gone);
}

// The copy is inactive and in neither list; the caller must record it, or the pool loses track of
// it.
GameObject* ObjectPool::Make() {
    GameObject* copy = _engine->Instantiate(_template, {}, _parent.Get());
    if (copy) copy->SetActive(false);
    return copy;
}

GameObject* ObjectPool::Take(Vec3 position, GameObject* parent) {
    Prune();
    GameObject* copy = nullptr;
    if (!_idle.empty()) {
        copy = _idle.back().Get();
        _idle.pop_back();
    } else {
        copy = Make();
        if (!copy) return nullptr;
    }
    if (parent && copy->Parent() != parent) copy->SetParent(parent, false);
    copy->GetTransform().SetPosition(position);
    _inUse.emplace_back(copy);
    // Activation comes last, so code it triggers finds the copy already placed, parented and
    // listed as in use.
    copy->SetActive(true);
    return copy;
}

void ObjectPool::GiveBack(GameObject& object) {
    Prune();
    auto it = std::find(_inUse.begin(), _inUse.end(), Ref<GameObject>(object));
    if (it == _inUse.end()) {
        log::Warning("ObjectPool '{}': refused '{}', which is not in use from this pool", _template, object.Name());
        return;
    }
    _inUse.erase(it);
    object.SetActive(false);
    if (_parent && object.Parent() != _parent.Get()) object.SetParent(_parent.Get(), false);
    _idle.emplace_back(object);
}

void ObjectPool::WarmUp(int count) {
    Prune();
    // The signed comparison makes a negative count do nothing; as an unsigned value it would be
    // huge.
    while (static_cast<int>(_idle.size()) < count) {
        GameObject* copy = Make();
        if (!copy) return;
        _idle.emplace_back(copy);
    }
}

std::size_t ObjectPool::IdleCount() {
    Prune();
    return _idle.size();
}

std::size_t ObjectPool::InUseCount() {
    Prune();
    return _inUse.size();
}

}  // namespace zk
