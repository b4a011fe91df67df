/*
 * Turns script text into a list of steps that can be carried out without parsing the text again.
 * LoadScript reads a file and hands it to ParseScript, which cuts it into lines, strips comments
 * and blanks and passes each remaining line to ParseWords. That finds the command in a table and
 * checks the arguments for its kind. The first bad line stops parsing, and its reason travels back
 * up with the line's number and text.
 */
#include "game/automation/script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace zk {

namespace {

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Blanks at the end of the line leave start at the end too; without this test they would
        // add an empty word.
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// Carriage returns count as blanks, so files with Windows line endings parse the same.
std::string_view Trim(std::string_view text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// A finite number of seconds, whole text consumed.
bool ReadSeconds(const std::string& word, double& seconds) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, seconds);
    // The end test refuses a partly numeric word such as "3s". from_chars also accepts "inf" and
    // "nan", which would make a wait that never ends, hence the finite test.
    return ec == std::errc() && ptr == end && std::isfinite(seconds);
}

struct Command {
    const char* name;
    ScriptStepKind kind;
    const char* usage;
};

// Commands of two words ("bot on") are matched on both words.
constexpr Command COMMANDS[] = {
    {"tap", ScriptStepKind::Tap, "tap NAME"},
    {"type", ScriptStepKind::Type, "type NAME TEXT"},
    {"hold", ScriptStepKind::Hold, "hold"},
    {"release", ScriptStepKind::Release, "release"},
    {"bot on", ScriptStepKind::BotOn, "bot on"},
    {"bot off", ScriptStepKind::BotOff, "bot off"},
    {"wait", ScriptStepKind::Wait, "wait SECONDS"},
    {"wait-scene", ScriptStepKind::WaitScene, "wait-scene SCENE [TIMEOUT]"},
    {"wait-object", ScriptStepKind::WaitObject, "wait-object NAME [TIMEOUT]"},
    {"screenshot", ScriptStepKind::Screenshot, "screenshot FILE"},
    {"quit", ScriptStepKind::Quit, "quit"},
};

// What follows the first `count` words of `line` and the blanks after them.
std::string_view AfterWords(std::string_view line, std::size_t count) {
    // With count 2, "type Name Ann  Lee" gives "Ann  Lee": blanks inside the rest are untouched.
    std::size_t i = 0;
    for (std::size_t word = 0; word < count; ++word) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    return line.substr(i);
}

// Fills `step` from the words of one line; false with the reason.
bool ParseWords(const std::vector<std::string>& words, std::string_view line, ScriptStep& step, std::string& reason) {
    // The caller must pass at least one word, since words[0] is read unchecked; ParseScript
    // ensures this by skipping empty lines.
    const Command* command = nullptr;
    std::size_t used = 1;
    for (const Command& c : COMMANDS) {
        std::string_view name = c.name;
        if (name.starts_with("bot ")) {
            if (words[0] == "bot" && words.size() >= 2 && words[1] == name.substr(4)) {
                command = &c;
                used = 2;
            }
        } else if (words[0] == name) {
            command = &c;
        }
        if (command) break;
    }
    if (!command) {
        reason =
            words[0] == "bot" ? "expected \"bot on\" or \"bot off\"" : fmt::format("unknown step \"{}\"", words[0]);
        return false;
    }
    step.kind = command->kind;
    std::vector<std::string> args(words.begin() + static_cast<std::ptrdiff_t>(used), words.end());
    // Returns false itself, so a case can set the reason and fail in one statement.
    auto usage = [&] {
        reason = fmt::format("expected \"{}\"", command->usage);
        return false;
    };
    switch (step.kind) {
        case ScriptStepKind::Hold:
        case ScriptStepKind::Release:
        case ScriptStepKind::BotOn:
        case ScriptStepKind::BotOff:
        case ScriptStepKind::Quit:
            return args.empty() || usage();
        case ScriptStepKind::Tap:
        case ScriptStepKind::Screenshot:
            if (args.size() != 1) return usage();
            step.argument = args[0];
            return true;
        case ScriptStepKind::Type:
            if (args.size() < 2) return usage();
            step.argument = args[0];
            // Taken from the line, not joined from args, which have lost the number of blanks
            // between words.
            step.typed = std::string(AfterWords(line, 2));
            return true;
        case ScriptStepKind::Wait:
            if (args.size() != 1) return usage();
            // Zero is allowed here and ends the wait at once, while the time-outs below must be
            // above zero.
            if (!ReadSeconds(args[0], step.seconds) || step.seconds < 0) {
                reason = fmt::format("\"{}\" is not a number of seconds", args[0]);
                return false;
            }
            return true;
        case ScriptStepKind::WaitScene:
        case ScriptStepKind::WaitObject:
            if (args.empty() || args.size() > 2) return usage();
            step.argument = args[0];
            step.seconds = Script::DEFAULT_TIMEOUT_SECONDS;
            if (args.size() == 2 && (!ReadSeconds(args[1], step.seconds) || step.seconds <= 0)) {
                reason = fmt::format("\"{}\" is not a time-out in seconds", args[1]);
                return false;
            }
            return true;
    }
    return usage();
}

}  // namespace

bool Script::WantsPixels() const {
    for (const ScriptStep& step : steps) {
        if (step.kind == ScriptStepKind::Screenshot) return true;
    }
    return false;
}

std::string DescribeStep(const ScriptStep& step) {
    return fmt::format("line {} ({})", step.line, step.text);
}

bool ParseScript(std::string_view text, Script& out, std::string& error) {
    // Cleared up front and filled only on success, so a failure halfway leaves no partial script
    // behind.
    out.steps.clear();
    Script script;
    int lineNumber = 0;
    std::size_t start = 0;
    // For "quit" with a final newline, start goes 0, 5, 6: position 5 equals the size and yields
    // one empty line, which is skipped. A last line without a newline puts start one past the
    // size, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // The comment is cut before any word is looked at, so the text of a type step cannot
        // contain #.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        ScriptStep step;
        step.line = lineNumber;
        step.text = std::string(line);
        std::string reason;
        if (!ParseWords(Words(line), line, step, reason)) {
            error = fmt::format("{}: {}", DescribeStep(step), reason);
            return false;
        }
        script.steps.push_back(std::move(step));
    }
    out = std::move(script);
    return true;
}

// A file that cannot be read leaves out untouched, unlike a parse error. An empty file is a valid
// script without steps.
bool LoadScript(const std::filesystem::path& file, Script& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot read the script {}", file.string());
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        error = fmt::format("cannot read the script {}", file.string());
        return false;
    }
    return ParseScript(content.str(), out, error);
}

}  // namespace zk
