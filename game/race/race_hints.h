#pragma once
// Which hint a race shows the player, from what their car does, frame by frame:
// - in the first match of a player who has not raced the tutorial: "hold to drive" from the start until the
//   player has held the button for HOLD_TAUGHT_SECONDS or the car first leaves the ground, then "let go in the air"
//   during each of the first FIRST_FLIGHTS flights and for a moment after each landing;
// - in any race: after RESPAWNS_AT_ONE_PLACE respawns at one checkpoint (the car put back at the same
//   place), what to do about it, for a few seconds; it comes back after as many more.
// The overlay that draws them is RaceHintsUI; this holds the rules only.

#include "engine/core/math.h"

namespace zk {

enum class RaceHint { None, Hold, Release, Respawn };

class RaceHints {
  public:
    static constexpr int FIRST_FLIGHTS = 2;
    static constexpr int RESPAWNS_AT_ONE_PLACE = 3;
    static constexpr double HOLD_TAUGHT_SECONDS = 2.5;
    // Off the ground this long makes a flight (a car settling on its wheels at the start, or a bump, is not).
    static constexpr double FLIGHT_SECONDS = 0.25;
    static constexpr double RELEASE_LINGER_SECONDS = 1.2;  // after a landing
    static constexpr double RESPAWN_HINT_SECONDS = 4.5;
    static constexpr float SAME_PLACE_DISTANCE = 1.5f;  // respawn points closer than this are one checkpoint

    // What the car does in one frame.
    struct Car {
        bool started = false;   // input unblocked once: the race is on
        bool exploded = false;  // waiting to respawn
        bool inAir = false;     // no wheel on the ground
        bool pressing = false;  // the button is held
        Vec2 position;
    };

    // Teaches the button (the first match's hints); off by default, set before the race starts.
    void SetFirstMatch(bool firstMatch) { _firstMatch = firstMatch; }

    // Takes the frame's observation at `seconds` (any clock that only moves forwards); the hint to show now.
    RaceHint Observe(const Car& car, double seconds);
    RaceHint Current() const { return _current; }

  private:
    RaceHint Teaching(const Car& car, double seconds);

    bool _firstMatch = false;
    RaceHint _current = RaceHint::None;
    // Teaching the button.
    bool _drivenOff = false;
    double _heldSince = -1;
    int _flights = 0;
    bool _wasInAir = false;  // in a flight
    double _airSince = -1;
    bool _grounded = false;  // on its wheels at least once since the start
    double _landedAt = -1;
    // Respawns.
    bool _wasExploded = false;
    bool _haveRespawnPlace = false;
    Vec2 _respawnPlace;
    int _respawnsHere = 0;
    double _respawnHintUntil = -1;
};

}  // namespace zk
