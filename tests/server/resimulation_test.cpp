// Uploaded runs raced again from their inputs: the shipped seed ghosts come out the same in the server's build,
// forged runs do not, and `zipkart-server resimulate` says so.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

#include "server/resimulation_check.h"

namespace zk::server::test {
namespace {

const std::filesystem::path GHOSTS = std::filesystem::path(ZK_SOURCE_DIR) / "assets" / "ghosts";

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string rather
// than an error here.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A seed that does not read cleanly is reported, but its record is still returned, so the calling
// test goes on with whatever was read.
RecordDTO ShippedSeed(int level, int car) {
    GhostRecordReadResult read =
        ReadGhostRecord(ReadText(GHOSTS / ("level" + std::to_string(level)) / ("car" + std::to_string(car) + ".json")));
    EXPECT_TRUE(read.Clean()) << "level " << level << " car " << car;
    return read.record;
}

// Built from default settings. A failure records the reason but does not end the test, so each
// caller asserts a non-null result before using it.
std::shared_ptr<const Resimulator> ServerResimulator() {
    std::string error;
    auto resimulator = MakeResimulator(ServerSettings{}, &error);
    EXPECT_NE(resimulator, nullptr) << error;
    return resimulator;
}

// The game's own records, made by the autopilot with the game's build, raced again with the server's: every
// one the same. Levels on threads of their own, as the server's workers race them.
TEST(Resimulation, EveryShippedSeedGhostComesOutTheSame) {
    auto resimulator = ServerResimulator();
    ASSERT_NE(resimulator, nullptr);
    // The tasks borrow resimulator by reference. A future from std::async waits for its task when
    // destroyed, and levels is destroyed before resimulator, so the reference stays valid even if
    // the test leaves early.
    std::vector<std::future<std::vector<std::string>>> levels;
    for (int level = 1; level <= 8; ++level) {
        levels.push_back(std::async(std::launch::async, [&resimulator, level] {
            std::vector<std::string> problems;
            int raced = 0;
            for (const auto& entry : std::filesystem::directory_iterator(GHOSTS / ("level" + std::to_string(level)))) {
                ResimulationVerdict verdict = resimulator->Run(ReadText(entry.path()), level);
                ++raced;
                if (verdict.outcome != ResimulationOutcome::Same) {
                    problems.push_back(entry.path().filename().string() + ": " + verdict.Describe());
                }
            }
            // Without this count an empty or partly filled folder would pass with little or
            // nothing raced. A missing folder makes directory_iterator throw, and get() rethrows
            // that in the test.
            if (raced < 8) problems.push_back("only " + std::to_string(raced) + " seeds");
            return problems;
        }));
    }
    for (int level = 1; level <= 8; ++level) {
        // get() waits for that level's task, so problems are reported in level order whatever
        // order the tasks finish in.
        for (const std::string& problem : levels[level - 1].get()) ADD_FAILURE() << "level " << level << " " << problem;
    }
}

// One edit, applied to a copy of the same genuine record. A null member accepts whichever value
// departs first, and for outcomes other than Differs the member is not compared.
struct ForgedCase {
    const char* what;
    int level;
    std::function<void(RecordDTO&)> edit;
    ResimulationOutcome expected;
    const char* member;  // Differs: the member first out of tolerance
};

TEST(Resimulation, ForgedRunsDifferOrCannotBeRaced) {
    auto resimulator = ServerResimulator();
    ASSERT_NE(resimulator, nullptr);
    using O = ResimulationOutcome;
    // Two cases pin the edge of the tolerance: posX moved by 6 differs, while rot moved by 5 still
    // counts as the same run.
    const std::vector<ForgedCase> cases = {
        {"genuine", 2, [](RecordDTO&) {}, O::Same, ""},
        {"a sample moved up", 2, [](RecordDTO& r) { r.posY[4] += 250; }, O::Differs, "posY"},
        {"a sample moved a hair beyond the tolerance", 2, [](RecordDTO& r) { r.posX[10] += 6; }, O::Differs, "posX"},
        {"a sample moved within the tolerance", 2, [](RecordDTO& r) { r.rot[3] -= 5; }, O::Same, ""},
        {"every sample moved ahead (a faster run)", 2,
         [](RecordDTO& r) {
             // The shift grows with the index: sample 0 stays put, sample 1 moves by 400 and
             // sample 2 by 800, so the run drifts further ahead instead of jumping once.
             for (std::size_t k = 0; k < r.posX.size(); ++k) r.posX[k] += static_cast<int>(k) * 400;
         },
         O::Differs, "posX"},
        {"a press moved later", 2, [](RecordDTO& r) { r.df[2] += 5; }, O::Differs, nullptr},
        {"the time shortened (last samples cut)", 2,
         [](RecordDTO& r) {
             // All five lists lose the same three samples, so the record keeps equal lengths and
             // the expected difference is the finish, not a malformed shape.
             for (auto* member : {&r.posX, &r.posY, &r.velX, &r.velY, &r.rot}) member->resize(member->size() - 3);
             // Sample k stands at step (k + 1) * GHOST_SAMPLE_STEPS, so end lies one interval past
             // the last sample left: with 100 samples and 50 steps each it is 101 * 50 = 5050.
             // Inputs from that step on are dropped below.
             const int end = static_cast<int>(r.posX.size() + 1) * GHOST_SAMPLE_STEPS;
             std::erase_if(r.df, [end](int s) { return s >= end; });
             std::erase_if(r.uf, [end](int s) { return s >= end; });
             if (r.uf.size() > r.df.size()) r.uf.pop_back();
         },
         O::Differs, "finish"},
        {"an unknown level", 42, [](RecordDTO&) {}, O::CannotRace, ""},
        {"an unknown car", 2, [](RecordDTO& r) { r.carId = 99; }, O::CannotRace, ""},
        {"inputs out of order", 2, [](RecordDTO& r) { std::swap(r.df[1], r.uf[1]); }, O::CannotRace, ""},
        {"too long", 2,
         [](RecordDTO& r) {
             // The lists grow together, so unequal lengths cannot be the reason for the refusal.
             for (auto* member : {&r.posX, &r.posY, &r.velX, &r.velY, &r.rot}) member->resize(GHOST_MAX_SAMPLES, 0);
         },
         O::CannotRace, ""},
        {"no samples", 2,
         [](RecordDTO& r) {
             for (auto* member : {&r.posX, &r.posY, &r.velX, &r.velY, &r.rot}) member->clear();
         },
         O::CannotRace, ""},
    };
    const RecordDTO genuine = ShippedSeed(2, 4);
    // One edit reaches df[2], which would be out of range in a seed with fewer entries.
    ASSERT_GE(genuine.df.size(), 3u);
    for (const ForgedCase& c : cases) {
        // A fresh copy for each case, so that edits do not add up.
        RecordDTO record = genuine;
        c.edit(record);
        ResimulationVerdict verdict = resimulator->Run(record, c.level);
        EXPECT_EQ(verdict.outcome, c.expected) << c.what << ": " << verdict.Describe();
        if (c.expected == O::Differs && c.member != nullptr) {
            EXPECT_EQ(verdict.member, c.member) << c.what << ": " << verdict.Describe();
        }
        if (c.expected == O::Differs) {
            EXPECT_GT(verdict.difference, 0) << c.what;
        }
    }
    // A moved sample is found at its own step, with the size of the edit.
    RecordDTO moved = genuine;
    // Index 4 is the fifth sample, at step 5 * 50 = 250. The edit happens to be 250 as well: in
    // the described text the step comes from the index and the amount from the edit.
    moved.posY[4] += 250;
    ResimulationVerdict verdict = resimulator->Run(moved, 2);
    EXPECT_EQ(verdict.step, 5 * GHOST_SAMPLE_STEPS);
    EXPECT_EQ(verdict.difference, 250);
    EXPECT_EQ(verdict.Describe(), "differs from step 250: posY by 250");
    // A text the shared reader cannot take whole is not raced either.
    EXPECT_EQ(resimulator->Run(std::string_view("{\"carId\":4,\"df\":\"x\"}"), 2).outcome, O::CannotRace);
}

// Runs the server binary through the shell and checks exit status and output together: 0 for the
// same run, 1 for one that differs, 2 for one that cannot be raced, whether the record or the
// arguments are the cause.
TEST(Resimulation, TheCommandPrintsTheVerdictAndExitsByIt) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("zk-resimulate-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    RecordDTO moved = ShippedSeed(5, 6);
    // Index 7 is the eighth sample, so the command is expected to name step 8 * 50 = 400.
    moved.velX[7] += 100;
    // The temporary streams close at the end of their statements, so both files are written out
    // before the command reads them.
    std::ofstream(dir / "moved.json") << GhostRecordToJson(moved);
    std::ofstream(dir / "broken.json") << "not a record";
    struct Run {
        std::string arguments;
        int status;
        std::string printed;
    };
    const std::string genuine = (GHOSTS / "level5" / "car6.json").string();
    for (const Run& run : std::vector<Run>{
             {"--level 5 --car 6 " + genuine, 0, "same run ("},
             {"--level 5 --car 6 " + (dir / "moved.json").string(), 1, "differs from step 400: velX by 100"},
             {"--level 5 --car 2 " + genuine, 2, "cannot be raced: the record is of car 6, not 2"},
             {"--level 9 --car 6 " + genuine, 2, "cannot be raced: no level 9"},
             {"--level 5 --car 6 " + (dir / "broken.json").string(), 2, "cannot be raced: malformed record"},
         }) {
        const auto out = dir / "out.txt";
        // The error stream is redirected after the output, so both land in out.txt, which each run
        // overwrites.
        const std::string command = std::string(ZK_SERVER_BINARY) + " --data-dir " + dir.string() + " resimulate " +
                                    run.arguments + " > " + out.string() + " 2>&1";
        const int status = std::system(command.c_str());
        // system() returns a wait status, and its exit code means something only when the process
        // exited normally.
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), run.status) << command;
        EXPECT_NE(ReadText(out).find(run.printed), std::string::npos) << command << "\n" << ReadText(out);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zk::server::test
