#pragma once
// The race's standings for the end page: every car's finishing time as it crosses the line, and at any
// moment the cars in order — those finished by time, then those still racing by how far along they are.
//
// A component beside the race controller (it follows the race's cars once they exist); main thread only.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace zk {

class RaceController;

struct RaceStanding {
    std::string nickname;
    bool isMe = false;
    bool finished = false;
    int time = 0;  // hundredths of a second from the car's start to its finish; 0 while racing
};

class RaceStandings : public Component {
  public:
    // `nicknames`: by car, as the race's Cars() (the player's first).
    RaceStandings(const RaceController& race, std::vector<std::string> nicknames);

    void Update() override;
    // The standings now, first place first. Empty before the cars exist.
    std::vector<RaceStanding> Standings() const;

  private:
    struct Entry {
        RaceStanding standing;
        float distance = 0;  // x of the car when last seen racing
    };
    void Follow();

    Ref<const RaceController> _race;
    std::vector<std::string> _nicknames;
    std::vector<Entry> _entries;
    std::vector<Subscription> _finishes;
};

}  // namespace zk
