/*
 * Checks both ends of a ghost run without a car or a world: GhostRecording turns frames and float
 * samples into the integer record, and GhostPlayback answers from such a record what happens at a
 * given race step. The same scales and the 50-step sample spacing must hold on both sides.
 */
#include "game/race/ghost_recording.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(GhostRecording, StepsCountFromTheStartAndSamplesAreTruncated) {
    GhostRecording recording;
    recording.Start(17, 4);
    recording.InputChanged(17, true);  // held through the countdown: pressed at race step 0
    recording.InputChanged(47, false);
    recording.InputChanged(58, true);
    recording.Sample(0.9876f, -0.1879f, 0.9319f, -0.0419f, -3.5099f);
    EXPECT_EQ(recording.GetRecord(),
              R"({"carId":4,"uf":[30],"df":[0,41],"posX":[987],"posY":[-187],"velX":[931],"velY":[-41],"rot":[-350]})");
}

TEST(GhostRecording, ThreeHundredSamplesGiveTheEmptyRecord) {
    GhostRecording recording;
    recording.Start(0, 9);
    recording.InputChanged(0, true);
    // Stops one short of the limit, the longest run that still gives a record. The next sample
    // makes the whole record empty, car id included.
    for (int i = 0; i < GHOST_MAX_SAMPLES - 1; ++i) recording.Sample(i, 0, 1, 0, 0);
    EXPECT_EQ(recording.GetRecordDto().carId, 9);
    EXPECT_EQ(GhostSampleCount(recording.GetRecordDto()), GHOST_MAX_SAMPLES - 1);
    recording.Sample(1, 0, 1, 0, 0);
    EXPECT_EQ(recording.GetRecordDto(), RecordDTO{});
    EXPECT_EQ(recording.SampleCount(), GHOST_MAX_SAMPLES);  // the run itself keeps growing
}

// Presses are in df and releases in uf. InputAt gives no value for a step without a change, which
// differs from false, a release.
TEST(GhostPlayback, InputsAtTheirStepsAndSamplesAtMultiplesOfFifty) {
    RecordDTO record;
    record.df = {0, 41};
    record.uf = {30};
    record.posX = {1500, -2};
    record.posY = {-250, 7};
    record.velX = {10000, 0};
    record.velY = {-1, 0};
    record.rot = {72550, -36001};
    GhostPlayback playback;
    playback.Load(record);
    EXPECT_EQ(playback.InputAt(0), true);
    EXPECT_EQ(playback.InputAt(30), false);
    EXPECT_EQ(playback.InputAt(41), true);
    EXPECT_FALSE(playback.InputAt(1).has_value());

    // Sample k belongs to step 50 x (k + 1), so step 0 has none, and 150 is past the two samples
    // loaded here.
    for (int step : {0, 49, 51, 99, 150, -50}) EXPECT_FALSE(playback.SampleAt(step).has_value()) << step;
    std::optional<GhostSample> first = playback.SampleAt(50);
    ASSERT_TRUE(first.has_value());
    EXPECT_FLOAT_EQ(first->x, 1.5f);
    EXPECT_FLOAT_EQ(first->y, -0.25f);
    EXPECT_FLOAT_EQ(first->velocityX, 10.0f);
    EXPECT_FLOAT_EQ(first->velocityY, -0.001f);
    EXPECT_FLOAT_EQ(first->rotationDegrees, 725.5f);
    std::optional<GhostSample> second = playback.SampleAt(100);
    ASSERT_TRUE(second.has_value());
    // Rotation comes back unwrapped, beyond a full turn in either direction.
    EXPECT_FLOAT_EQ(second->rotationDegrees, -360.01f);
}

TEST(GhostPlayback, EmptyRecordNeverActs) {
    GhostPlayback playback;
    playback.Load(ReadGhostRecord(EMPTY_GHOST_RECORD_TEXT).record);
    for (int step = 0; step <= 500; ++step) {
        EXPECT_FALSE(playback.InputAt(step).has_value());
        EXPECT_FALSE(playback.SampleAt(step).has_value());
    }
}

}  // namespace
}  // namespace zk
