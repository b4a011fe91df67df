// Which hint a race shows, from what the player's car does frame by frame.

#include "game/race/race_hints.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zk {
namespace {

using Car = RaceHints::Car;

// One frame: at `seconds`, the car so; the hint expected then.
struct Frame {
    double seconds;
    Car car;
    RaceHint expected;
};

Car Waiting() {
    return {};
}
Car Driving(float x = 0) {
    return {true, false, false, false, {x, 0}};
}
Car Holding(float x = 0) {
    return {true, false, false, true, {x, 0}};
}
Car Flying(float x = 0) {
    return {true, false, true, true, {x, 3}};
}
Car Exploded(float x) {
    return {true, true, false, false, {x, 0}};
}

void Play(RaceHints& hints, const std::vector<Frame>& frames, const char* what) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(hints.Observe(frames[i].car, frames[i].seconds), frames[i].expected)
            << what << ", frame " << i << " at " << frames[i].seconds << " s";
    }
}

TEST(RaceHints, TheFirstMatchTeachesHoldingThenLettingGoInTheAirForTwoFlights) {
    RaceHints hints;
    hints.SetFirstMatch(true);
    Play(hints,
         {
             {0.0, Waiting(), RaceHint::None},  // the countdown: nothing yet
             {2.7, Flying(), RaceHint::Hold},   // dropping from the start marker
             {3.0, Flying(), RaceHint::Hold},
             {3.1, Driving(), RaceHint::Hold},
             {4.0, Holding(5), RaceHint::Hold},
             {5.0, Driving(10), RaceHint::Hold},  // let go again before it was learnt
             {6.0, Holding(20), RaceHint::Hold},  // until the car first leaves the ground
             {6.1, Flying(21), RaceHint::Hold},   // a bump is no flight
             {6.2, Holding(22), RaceHint::Hold},
             {6.7, Flying(24), RaceHint::Hold},
             {7.0, Flying(25), RaceHint::Release},
             {8.0, Driving(30), RaceHint::Release},  // a moment after the landing
             {8.0 + RaceHints::RELEASE_LINGER_SECONDS + 0.1, Driving(35), RaceHint::None},
             {11.7, Flying(39), RaceHint::None},
             {12.0, Flying(40), RaceHint::Release},  // the second flight
             {12.5, Driving(45), RaceHint::Release},
             {15.0, Driving(50), RaceHint::None},
             {15.7, Flying(58), RaceHint::None},
             {16.0, Flying(60), RaceHint::None},  // the third: taught enough
             {17.0, Driving(70), RaceHint::None},
         },
         "first match");
}

TEST(RaceHints, HoldingLongEnoughOnTheGroundEndsTheHoldHint) {
    RaceHints hints;
    hints.SetFirstMatch(true);
    Play(hints,
         {
             {3.0, Holding(0), RaceHint::Hold},
             {3.0 + RaceHints::HOLD_TAUGHT_SECONDS - 0.1, Holding(10), RaceHint::Hold},
             {3.0 + RaceHints::HOLD_TAUGHT_SECONDS, Holding(12), RaceHint::None},
             {7.7, Flying(29), RaceHint::None},
             {8.0, Flying(30), RaceHint::Release},  // letting go in the air is still taught
         },
         "held from the start");
}

TEST(RaceHints, OtherRacesTeachNothingButEveryRaceHelpsAfterThreeRespawnsAtOneCheckpoint) {
    RaceHints hints;  // not the first match
    const double shown = RaceHints::RESPAWN_HINT_SECONDS;
    Play(hints,
         {
             {3.0, Driving(), RaceHint::None},
             {4.0, Flying(10), RaceHint::None},
             // Crashes at the start, then twice after a checkpoint at x 50 (3 respawns, but 1 + 2 places).
             {5.0, Exploded(12), RaceHint::None},
             {6.0, Driving(0), RaceHint::None},
             {9.0, Exploded(60), RaceHint::None},
             {10.0, Driving(50), RaceHint::None},
             {13.0, Exploded(61), RaceHint::None},
             {14.0, Driving(50.5f), RaceHint::None},
             // The third at x 50: the hint, for a while, also through the next explosion.
             {17.0, Exploded(62), RaceHint::None},
             {18.0, Driving(50), RaceHint::Respawn},
             {19.0, Exploded(55), RaceHint::Respawn},
             {18.0 + shown + 0.1, Driving(50), RaceHint::None},
             // Counting starts again: two more there show nothing, the third shows it again.
             {25.0, Exploded(55), RaceHint::None},
             {26.0, Driving(50), RaceHint::None},
             {28.0, Exploded(55), RaceHint::None},
             {29.0, Driving(50), RaceHint::Respawn},
         },
         "a later match");
}

TEST(RaceHints, TheRespawnHintComesBeforeTheFirstMatchTeaching) {
    RaceHints hints;
    hints.SetFirstMatch(true);
    Play(hints,
         {
             {3.0, Driving(), RaceHint::Hold},
             {4.0, Exploded(5), RaceHint::Hold},  // crashed into something on the ground: still hold
             {5.0, Driving(0), RaceHint::Hold},
             {6.0, Exploded(5), RaceHint::Hold},
             {7.0, Driving(0), RaceHint::Hold},
             {8.0, Exploded(5), RaceHint::Hold},
             {9.0, Driving(0), RaceHint::Respawn},
             {9.0 + RaceHints::RESPAWN_HINT_SECONDS + 0.1, Driving(1), RaceHint::Hold},
         },
         "first match, stuck at the start");
}

}  // namespace
}  // namespace zk
