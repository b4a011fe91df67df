/*
 * Keeps one entry per car, in the order of the race's car list. Update waits until the cars exist,
 * subscribes to their finishes once, then refreshes the distance of those still racing; a finish
 * event freezes its entry with a time. Standings sorts pointers, so the entries themselves never
 * move.
 */
#include "game/race/race_standings.h"

#include <algorithm>

#include "common/ghost_record.h"
#include "game/race/car.h"
#include "game/race/race_controller.h"

namespace zk {

RaceStandings::RaceStandings(const RaceController& race, std::vector<std::string> nicknames)
    : _race(&race), _nicknames(std::move(nicknames)) {}

void RaceStandings::Follow() {
    const auto& cars = _race->Cars();
    _entries.resize(cars.size());
    for (std::size_t i = 0; i < cars.size(); ++i) {
        RaceStanding& s = _entries[i].standing;
        s.nickname = i < _nicknames.size() ? _nicknames[i] : "Racer " + std::to_string(i + 1);
        s.isMe = i == 0;
        // The captured index stays valid because the entries are not reordered or resized after
        // this.
        _finishes.push_back(cars[i]->OnFinishLineReached.Subscribe([this, i](Car& car) {
            RaceStanding& done = _entries[i].standing;
            done.finished = true;
            // Steps from the start step to the finish, in hundredths of a second.
            done.time = (car.FixedFrameCount - car.StartFrame()) * 100 / STEPS_PER_SECOND;
        }));
    }
}

void RaceStandings::Update() {
    const RaceController* race = _race.Get();
    // Once the race has removed its cars, updating stops and the last entries remain readable.
    if (race == nullptr || race->Cars().empty()) return;
    if (_entries.empty()) Follow();
    const auto& cars = race->Cars();
    for (std::size_t i = 0; i < cars.size() && i < _entries.size(); ++i) {
        if (!_entries[i].standing.finished) _entries[i].distance = cars[i]->Position().x;
    }
}

std::vector<RaceStanding> RaceStandings::Standings() const {
    std::vector<const Entry*> order;
    for (const Entry& e : _entries) order.push_back(&e);
    // Finished cars come first, the fastest ahead; the stable sort leaves ties in car order, so
    // the player wins a tie.
    std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
        if (a->standing.finished != b->standing.finished) return a->standing.finished;
        if (a->standing.finished) return a->standing.time < b->standing.time;
        return a->distance > b->distance;
    });
    std::vector<RaceStanding> standings;
    for (const Entry* e : order) standings.push_back(e->standing);
    return standings;
}

}  // namespace zk
