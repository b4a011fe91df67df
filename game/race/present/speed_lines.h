#pragma once
// White streaks rushing past the screen's edges while the player's car boosts; they fade in and out so
// a short boost only flickers them. Drawn in screen pixels over the world, below the HUD. Only a picture.

#include "engine/core/component.h"
#include "engine/present/world/world_drawable.h"

namespace zk {

class SpeedLines : public Component, public WorldDrawable {
  public:
    static constexpr int SORTING_ORDER = 90;
    static constexpr int LINES = 16;
    static constexpr float FADE_SECONDS = 0.18f;

    void SetActive(bool active) { _active = active; }
    float Strength() const { return _strength; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    int SortingOrder() const override { return SORTING_ORDER; }
    float DrawZ() const override;
    void DrawWorld(WorldDrawContext& context) override;

  private:
    bool _active = false;
    float _strength = 0;  // 0..1
    float _time = 0;
};

}  // namespace zk
