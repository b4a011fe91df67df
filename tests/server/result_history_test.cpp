// Recognising results applied before, forfeits included, and the stored form of the remembered digests.

#include <gtest/gtest.h>

#include "server/core/result_history.h"

namespace zk::server {
namespace {

constexpr std::uint64_t A = 0xa1, B = 0xb2, C = 0xc3, F = 0xf0;  // F: a forfeit's digest

// history and upload both run from oldest to newest. alreadyApplied counts the leading results of
// upload that are repeats, and usesRaceStart tells whether a race start was spent to take a
// forfeit as new.
struct Case {
    const char* what;
    std::vector<std::uint64_t> history;
    std::vector<std::uint64_t> upload;
    bool raceStarted;
    std::size_t alreadyApplied;
    bool usesRaceStart;
};

// A repeat is a leading part of upload that equals the end of history: {C, A, B} against {A, B, C}
// shares A, B and gives 2, while {A, B, C} against {A, B} gives 0. When the whole upload matches
// and holds only forfeits, a started race makes the last one new: {F, F} against {F, F} gives 1
// and uses the start.
TEST(ResultHistoryTest, RecognisesWhatWasAppliedBefore) {
    const std::vector<Case> cases = {
        {"nothing remembered", {}, {A}, true, 0, false},
        {"the same upload again", {A}, {A}, false, 1, false},
        {"again with a new result behind it", {A}, {A, B}, false, 1, false},
        {"A, B, then the same A: new", {A, B}, {A}, false, 0, false},
        {"a remembered run that is not the newest: new", {A, B, C}, {A, B}, false, 0, false},
        {"the newest two again, then a new one", {C, A, B}, {A, B, C}, false, 2, false},
        {"a completed race is a repeat even after a race start", {A}, {A}, true, 1, false},
        {"a forfeit again without a race since", {F}, {F}, false, 1, false},
        {"a forfeit after a race started", {F}, {F}, true, 0, true},
        {"a forfeit after two remembered ones", {F, F}, {F}, true, 0, true},
        {"the lost forfeit and a new one behind it", {F}, {F, F}, true, 1, false},
        {"forfeits only, again after a race start", {F, F}, {F, F}, true, 1, true},
        {"a race and a forfeit again: a repeat", {A, F}, {A, F}, true, 2, false},
        {"a race and a forfeit that are not the newest: new", {A, F, F}, {A, F}, true, 0, false},
    };
    for (const auto& c : cases) {
        std::vector<bool> forfeits;
        for (auto digest : c.upload) forfeits.push_back(digest == F);
        auto recognition = RecogniseApplied(c.history, c.upload, forfeits, c.raceStarted);
        EXPECT_EQ(recognition.alreadyApplied, c.alreadyApplied) << c.what;
        EXPECT_EQ(recognition.usesRaceStart, c.usesRaceStart) << c.what;
    }
}

TEST(ResultHistoryTest, StoredDigestsReadBackAndATornTailIsIgnored) {
    // Zero and all ones must survive as ordinary digests, so neither can serve as an end marker.
    std::vector<std::uint64_t> history{0x0123456789abcdefULL, 0, ~0ULL};
    std::string stored = EncodeHistory(history);
    EXPECT_EQ(stored.size(), 24U);
    EXPECT_EQ(DecodeHistory(stored), history);
    // A digest takes 8 bytes, so 20 bytes hold two whole ones and the 4 left over are dropped.
    EXPECT_EQ(DecodeHistory(stored.substr(0, 20)), std::vector<std::uint64_t>(history.begin(), history.begin() + 2));
}

// Take uses up the start it answers for, and GiveBack restores it. Starts are kept per key, so 8
// stays unknown whatever happened to 7.
TEST(ResultHistoryTest, ARaceStartVouchesOnceUntilGivenBack) {
    RaceStarts starts;
    EXPECT_FALSE(starts.Take(7));
    starts.Started(7);
    starts.Started(7);  // two searches before one race still vouch for one forfeit
    EXPECT_TRUE(starts.Take(7));
    EXPECT_FALSE(starts.Take(7));
    starts.GiveBack(7);
    EXPECT_TRUE(starts.Take(7));
    EXPECT_FALSE(starts.Take(8));
}

}  // namespace
}  // namespace zk::server
