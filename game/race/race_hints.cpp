/*
 * Turns per-frame observations of the car into one hint by remembering transitions: respawns,
 * take-offs, landings and how long the button was held. The respawn hint wins over the teaching
 * hints while its time runs.
 */
#include "game/race/race_hints.h"

namespace zk {

RaceHint RaceHints::Observe(const Car& car, double seconds) {
    if (_wasExploded && !car.exploded) {
        // Just put back: at the place of the last respawn, or a new checkpoint.
        if (_haveRespawnPlace && (car.position - _respawnPlace).Length() < SAME_PLACE_DISTANCE) {
            ++_respawnsHere;
        } else {
            _respawnsHere = 1;
        }
        _haveRespawnPlace = true;
        _respawnPlace = car.position;
        if (_respawnsHere >= RESPAWNS_AT_ONE_PLACE) {
            _respawnsHere = 0;
            _respawnHintUntil = seconds + RESPAWN_HINT_SECONDS;
        }
    }
    _wasExploded = car.exploded;
    // Evaluated even while the respawn hint covers it, so the flight and hold timers miss no
    // frame.
    const RaceHint teaching = Teaching(car, seconds);
    _current = seconds < _respawnHintUntil ? RaceHint::Respawn : teaching;
    return _current;
}

RaceHint RaceHints::Teaching(const Car& car, double seconds) {
    if (!_firstMatch || !car.started) return RaceHint::None;
    const bool airborne = car.inAir && !car.exploded;
    if (!airborne) {
        _airSince = -1;
        _grounded = true;
    } else if (_airSince < 0) {
        _airSince = seconds;
    }
    // The drop from the start marker onto the track is no flight.
    if (airborne && _grounded && seconds - _airSince >= FLIGHT_SECONDS) {
        // Counted once per flight, on the frame it reaches FLIGHT_SECONDS: flights 1 and 2 show
        // the hint, the third shows none.
        if (!_wasInAir) ++_flights;
        _wasInAir = true;
        _drivenOff = true;
        return _flights <= FIRST_FLIGHTS ? RaceHint::Release : RaceHint::None;
    }
    if (_wasInAir && !airborne) {
        _landedAt = seconds;
        _wasInAir = false;
    }
    if (!car.pressing) {
        _heldSince = -1;
    } else if (_heldSince < 0) {
        _heldSince = seconds;
    } else if (seconds - _heldSince >= HOLD_TAUGHT_SECONDS) {
        _drivenOff = true;
    }
    if (!_drivenOff) return RaceHint::Hold;
    // A landing at 10.0 s keeps the hint up until 11.2 s, unless the car takes off on another
    // flight first.
    if (_flights <= FIRST_FLIGHTS && _landedAt >= 0 && seconds - _landedAt < RELEASE_LINGER_SECONDS)
        return RaceHint::Release;
    return RaceHint::None;
}

}  // namespace zk
