#pragma once
// Automation scripts: a text file of steps, one per line, that drive the game as a player would.
//
//   tap NAME                      press and release the active object NAME with a finger
//   type NAME TEXT                types TEXT (the rest of the line, blanks inside kept) into the input
//                                 field NAME, as a player who focused it would
//   hold / release                press / let go of the one race button
//   bot on / bot off              the autopilot drives the player's car (or stops)
//   wait SECONDS                  let SECONDS of real (or test-clock) time pass
//   wait-scene SCENE [TIMEOUT]    until SCENE is the active scene
//   wait-object NAME [TIMEOUT]    until an active object named NAME exists
//   screenshot FILE               write the next drawn frame as a PNG
//   quit                          end the game with status 0
//
// NAME is an object's name, or a path from one ("Opponent3/Content": that child of the first active
// "Opponent3"). Words are separated by blanks, so names and files cannot hold spaces; `#` starts a comment; blank lines
// are skipped. Time-outs are seconds (default DEFAULT_TIMEOUT_SECONDS).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

enum class ScriptStepKind { Tap, Type, Hold, Release, BotOn, BotOff, Wait, WaitScene, WaitObject, Screenshot, Quit };

struct ScriptStep {
    ScriptStepKind kind = ScriptStepKind::Quit;
    std::string argument;  // the object, scene or file named by the step; empty for the others
    std::string typed;     // type: the text to type
    double seconds = 0;    // wait: the time to let pass; wait-scene, wait-object: the time-out
    int line = 0;          // 1-based line of the script
    std::string text;      // the line as written, without its comment and outer blanks
};

struct Script {
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 30;

    std::vector<ScriptStep> steps;

    // Whether a step needs drawn pixels (a screenshot), so a headless run must draw offscreen.
    bool WantsPixels() const;
};

// "line 3 (tap PlayButton4)": how messages name a step.
std::string DescribeStep(const ScriptStep& step);

// Parses a whole script. On a malformed line returns false and sets `error` to a message naming the line
// and its text; `out` is then left empty.
bool ParseScript(std::string_view text, Script& out, std::string& error);
// Reads and parses a script file; false with `error` when it cannot be read or parsed.
bool LoadScript(const std::filesystem::path& file, Script& out, std::string& error);

}  // namespace zk
