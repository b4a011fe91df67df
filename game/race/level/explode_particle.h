#pragma once
// An explosion effect object: destroys itself a little over 2 seconds of game time after it starts.

#include "engine/core/component.h"

namespace zk {

class ExplodeParticle : public Component {
  public:
    static constexpr double LIFETIME_SECONDS = 2.0;

    void Start() override;
    void Update() override;
    double InitTime() const { return _initTime; }

  private:
    double _initTime = 0;
};

}  // namespace zk
