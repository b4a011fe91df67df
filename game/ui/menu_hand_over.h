#pragma once
// What a finished match hands to the menu scene for when it opens again. Matchmaking writes it; the menu
// scene's driver (MenuSceneController, which names these fields as its own) reads and clears it; the
// end-of-race page reads it. Main thread only.

namespace zk {

struct MenuHandOver {
    // Set when a finished race lifted the best trophy count into a higher rank; cleared by the menu when
    // the celebration starts. The end-of-race page reads it to hold back its interstitial.
    static inline bool ShowRankUpCelebration = false;
    // Trophies won (positive) or lost (negative) in the race just finished; set to 0 by the menu once the
    // trophy-bar animation has started.
    static inline int DeltaTrophy = 0;
    // Set when a race was left unfinished and its penalty applied, with the trophies it cost (0 or less);
    // the menu says so once and clears it.
    static inline bool LeftRace = false;
    static inline int LeftRaceTrophies = 0;
};

}  // namespace zk
