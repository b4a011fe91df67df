/*
 * Follows a ghost record from float values to JSON text and back: scaling to integers, limiting
 * the length of a run, writing and reading. The reader has three outcomes here: a clean record, an
 * empty record with a problem when the text cannot be a record at all, and a shortened record with
 * a problem when its content goes wrong partway. SampleRecord and RecordWithSamples build valid
 * inputs, and the faulty ones are written out as JSON by hand.
 */
#include "common/ghost_record.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace zk {
namespace {

// `df` holds the steps of presses and `uf` those of releases: pressed at 0, released at 30,
// pressed again at 41. The last press has no release, which the reader accepts as clean.
RecordDTO SampleRecord() {
    RecordDTO record;
    record.carId = 4;
    record.uf = {30};
    record.df = {0, 41};
    record.posX = {980};
    record.posY = {-187};
    record.velX = {931};
    record.velY = {-41};
    record.rot = {-350};
    return record;
}

// Fills the five sample arrays to one length, as the reader requires. posX grows by 1000 a sample,
// so the last value left after a cut tells which sample it was.
RecordDTO RecordWithSamples(int count) {
    RecordDTO record;
    record.carId = 7;
    record.df = {0};
    for (int i = 0; i < count; ++i) {
        record.posX.push_back(i * 1000);
        record.posY.push_back(-i);
        record.velX.push_back(5000);
        record.velY.push_back(0);
        record.rot.push_back(i * 100);
    }
    return record;
}

TEST(GhostRecordWrite, CompactTextInMemberOrder) {
    EXPECT_EQ(GhostRecordToJson(SampleRecord()),
              R"({"carId":4,"uf":[30],"df":[0,41],"posX":[980],"posY":[-187],"velX":[931],"velY":[-41],"rot":[-350]})");
}

TEST(GhostRecordWrite, EmptyRecordWritesEveryMember) {
    EXPECT_EQ(GhostRecordToJson(RecordDTO{}),
              R"({"carId":0,"uf":[],"df":[],"posX":[],"posY":[],"velX":[],"velY":[],"rot":[]})");
}

TEST(GhostRecordWrite, ExtremeIntegersRoundTrip) {
    RecordDTO record;
    record.carId = -1;
    record.rot = {INT_MIN, INT_MAX, 0};
    std::string text = GhostRecordToJson(record);
    // INT_MAX has no exact float, so a writer that passed through one would print a different
    // number here.
    EXPECT_NE(text.find("[-2147483648,2147483647,0]"), std::string::npos) << text;
}

struct ScaleCase {
    float value;
    float scale;
    int expected;
};

TEST(GhostRecordScale, TruncatesTowardsZeroInFloat) {
    // The values tell truncation from its neighbours: 0.9876 x 1000 is 987.6 and gives 987, where
    // rounding gives 988; -0.0019 x 1000 is -1.9 and gives -1, where rounding down gives -2.
    const ScaleCase cases[] = {
        {0.9876f, GHOST_POSITION_SCALE, 987},  {-0.0019f, GHOST_POSITION_SCALE, -1},
        {-0.0009f, GHOST_POSITION_SCALE, 0},   {7.255f, GHOST_ROTATION_SCALE, 725},
        {-7.255f, GHOST_ROTATION_SCALE, -725}, {725.0f, GHOST_ROTATION_SCALE, 72500},
        {1.0f, GHOST_POSITION_SCALE, 1000},    {-3.9999f, GHOST_POSITION_SCALE, -3999},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_EQ(ScaleForRecord(c.value, c.scale), c.expected) << c.value << " x " << c.scale;
    }
}

TEST(GhostRecordScale, NonFiniteAndHugeValuesStayInRange) {
    EXPECT_EQ(ScaleForRecord(std::numeric_limits<float>::quiet_NaN(), 1000.0f), 0);
    EXPECT_EQ(ScaleForRecord(std::numeric_limits<float>::infinity(), 1000.0f), INT_MAX);
    EXPECT_EQ(ScaleForRecord(-std::numeric_limits<float>::infinity(), 1000.0f), INT_MIN);
    // 3.0e6 x 1000 is 3e9, above INT_MAX. Converting such a float to int is undefined in C++, so
    // the range has to be checked before the cast.
    EXPECT_EQ(ScaleForRecord(3.0e6f, 1000.0f), INT_MAX);
    EXPECT_EQ(ScaleForRecord(-3.0e6f, 1000.0f), INT_MIN);
}

TEST(GhostRecordLimit, KeepsRunsUnderThreeHundredSamples) {
    // One below GHOST_MAX_SAMPLES is the longest run that is kept; the next case shows that the
    // constant itself is already too many.
    RecordDTO run = RecordWithSamples(GHOST_MAX_SAMPLES - 1);
    EXPECT_EQ(LimitGhostRecord(run), run);
}

TEST(GhostRecordLimit, LongRunBecomesTheEmptyRecord) {
    // A run that is too long is dropped whole, car id included, and not shortened. The reader
    // treats the same excess differently: it cuts.
    RecordDTO limited = LimitGhostRecord(RecordWithSamples(GHOST_MAX_SAMPLES));
    EXPECT_EQ(limited, RecordDTO{});
    EXPECT_EQ(GhostRecordToJson(limited),
              R"({"carId":0,"uf":[],"df":[],"posX":[],"posY":[],"velX":[],"velY":[],"rot":[]})");
}

TEST(GhostRecordRead, RoundTripsWrittenRecords) {
    for (const RecordDTO& record : {SampleRecord(), RecordDTO{}, RecordWithSamples(GHOST_MAX_SAMPLES - 1)}) {
        GhostRecordReadResult read = ReadGhostRecord(GhostRecordToJson(record));
        EXPECT_TRUE(read.Clean());
        EXPECT_EQ(read.record, record);
    }
}

TEST(GhostRecordRead, EmptyTextsAreTheCleanEmptyRecord) {
    // A default string_view has a null data pointer, so the reader must cope with no text at all.
    // Having no ghost is not a problem to report.
    for (std::string_view text : {std::string_view{}, std::string_view{"  \n"}, EMPTY_GHOST_RECORD_TEXT}) {
        GhostRecordReadResult read = ReadGhostRecord(text);
        EXPECT_TRUE(read.Clean()) << text;
        EXPECT_EQ(read.record, RecordDTO{}) << text;
    }
}

TEST(GhostRecordRead, MatchesByNameIgnoresUnknownAndDefaultsMissing) {
    // The missing `uf` becomes an empty array and the nested unknown member is skipped, both
    // without a problem.
    GhostRecordReadResult read =
        ReadGhostRecord(R"({ "rot":[5], "extra":{"a":1}, "posX":[1], "posY":[2], "velX":[3], "velY":[4],
                             "df":[0], "carId":9 })");
    EXPECT_TRUE(read.Clean());
    EXPECT_EQ(read.record.carId, 9);
    EXPECT_EQ(read.record.df, std::vector<int>{0});
    EXPECT_TRUE(read.record.uf.empty());
    EXPECT_EQ(read.record.rot, std::vector<int>{5});
    EXPECT_EQ(GhostSampleCount(read.record), 1);
}

// Texts that cannot be a record at all: the ghost gets nothing to play.
TEST(GhostRecordRead, UnreadableTextsGiveTheEmptyRecordWithAProblem) {
    // Three kinds: broken JSON, valid JSON that is not an object, and a known member of the wrong
    // type or, for carId, beyond the range of int. One such member empties the whole record, while
    // a bad element inside an array only cuts it.
    const char* texts[] = {
        "not json",
        "{\"uf\":[1,2",
        "[1,2,3]",
        "42",
        "\"{}\"",
        R"({"uf":"30","df":[0]})",
        R"({"carId":4.5,"df":[0]})",
        R"({"carId":"4"})",
        R"({"carId":99999999999})",
        R"({"posX":{"0":1}})",
    };
    for (const char* text : texts) {
        GhostRecordReadResult read = ReadGhostRecord(text);
        EXPECT_FALSE(read.Clean()) << text;
        EXPECT_EQ(read.record, RecordDTO{}) << text;
    }
}

struct CutCase {
    const char* name;
    // The beginning of an object, left open after a comma; the test appends the four samples and
    // the closing brace.
    const char* text;
    std::vector<int> df;
    std::vector<int> uf;
    int samples;
};

// Faulty content: what came before the first fault is kept.
TEST(GhostRecordRead, FaultyContentIsCutAtTheFirstFault) {
    const std::string fourSamples =
        R"("posX":[1,2,3,4],"posY":[1,2,3,4],"velX":[1,2,3,4],"velY":[1,2,3,4],"rot":[1,2,3,4])";
    // Presses and releases must alternate in rising steps, beginning with a press. In the first
    // case 0, 60, 120, 130 are in order and the press at 110 is the fault, so everything before it
    // stays. The expected sample counts fit the last kept step divided by 50, rounded down: 130
    // gives 2, 70 gives 1, 200 gives 4.
    const CutCase cases[] = {
        {"descending presses", R"({"df":[0,120,110],"uf":[60,130],)", {0, 120}, {60, 130}, 2},
        {"press repeats a release step", R"({"df":[0,60],"uf":[60],)", {0}, {60}, 1},
        {"release before the first press", R"({"df":[10],"uf":[5],)", {10}, {}, 0},
        {"two releases for one press", R"({"df":[0],"uf":[70,160],)", {0}, {70}, 1},
        {"negative step", R"({"df":[-1],"uf":[],)", {}, {}, 0},
        {"step beyond the longest run", R"({"df":[0,999999],"uf":[100],)", {0}, {100}, 2},
        {"fraction in the presses", R"({"df":[0,150.5],"uf":[100],)", {0}, {100}, 2},
        {"string in the releases", R"({"df":[0,200],"uf":[100,"x"],)", {0, 200}, {100}, 4},
    };
    for (const CutCase& c : cases) {
        GhostRecordReadResult read = ReadGhostRecord(std::string(c.text) + fourSamples + "}");
        EXPECT_FALSE(read.Clean()) << c.name;
        EXPECT_EQ(read.record.df, c.df) << c.name;
        EXPECT_EQ(read.record.uf, c.uf) << c.name;
        EXPECT_EQ(GhostSampleCount(read.record), c.samples) << c.name;
        EXPECT_EQ(read.record.posX.size(), read.record.rot.size()) << c.name;
    }
}

TEST(GhostRecordRead, SampleArraysOfDifferentLengthsKeepCompleteSamples) {
    // The shortest array decides: lengths 3, 2, 3, 3 and 4 leave two complete samples. The press
    // at step 0 is not affected.
    GhostRecordReadResult read =
        ReadGhostRecord(R"({"df":[0],"posX":[1,2,3],"posY":[1,2],"velX":[1,2,3],"velY":[1,2,3],"rot":[1,2,3,4]})");
    EXPECT_FALSE(read.Clean());
    EXPECT_EQ(GhostSampleCount(read.record), 2);
    for (const auto* array :
         {&read.record.posX, &read.record.posY, &read.record.velX, &read.record.velY, &read.record.rot}) {
        EXPECT_EQ(array->size(), 2u);
    }
    EXPECT_EQ(read.record.df, std::vector<int>{0});
}

TEST(GhostRecordRead, AbsurdSampleValuesCutTheSamples) {
    GhostRecordReadResult far =
        ReadGhostRecord(R"({"posX":[1,2,900000000000],"posY":[1,2,3],"velX":[1,2,3],"velY":[1,2,3],"rot":[1,2,3]})");
    EXPECT_FALSE(far.Clean());
    EXPECT_EQ(GhostSampleCount(far.record), 2);

    // 2000000000 fits an int but is still refused as a velocity, so the limit is narrower than the
    // type. The fault is at index 1, which leaves one sample.
    GhostRecordReadResult fast =
        ReadGhostRecord(R"({"posX":[1,2,3],"posY":[1,2,3],"velX":[1,2000000000,3],"velY":[1,2,3],"rot":[1,2,3]})");
    EXPECT_FALSE(fast.Clean());
    EXPECT_EQ(GhostSampleCount(fast.record), 1);
}

TEST(GhostRecordRead, TooManySamplesAreCutToTheLongestRun) {
    RecordDTO tooLong = RecordWithSamples(GHOST_MAX_SAMPLES + 5);
    GhostRecordReadResult read = ReadGhostRecord(GhostRecordToJson(tooLong));
    EXPECT_FALSE(read.Clean());
    EXPECT_EQ(GhostSampleCount(read.record), GHOST_MAX_SAMPLES - 1);
    // The last kept index is GHOST_MAX_SAMPLES - 2, which shows that the cut removes the end of
    // the run and not its start.
    EXPECT_EQ(read.record.posX.back(), (GHOST_MAX_SAMPLES - 2) * 1000);
}

}  // namespace
}  // namespace zk
