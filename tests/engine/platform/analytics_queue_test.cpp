// The analytics queue on disk: bounded with the oldest dropped first and counted, and what it holds, what it
// dropped and its sequence numbers read back alike by the next run, also from a file a run left between two
// rewrites or with its last line cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/platform/analytics_queue.h"

namespace zk {
namespace {

using Json = AnalyticsQueue::Json;

class AnalyticsQueueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("zk-analytics-queue-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        file = dir / "engine.queue";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static std::vector<std::int64_t> Seqs(const AnalyticsQueue& queue) {
        std::vector<std::int64_t> seqs;
        for (const Json& event : queue.Waiting()) seqs.push_back(event["seq"].get<std::int64_t>());
        return seqs;
    }
    static Json Event(int n) { return {{"type", "event"}, {"name", "e" + std::to_string(n)}}; }
    std::size_t FileLines() const {
        std::ifstream in(file);
        std::size_t lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        return lines;
    }

    std::filesystem::path dir;
    std::filesystem::path file;
};

TEST_F(AnalyticsQueueTest, AFullQueueDropsTheOldestAndARestartReadsTheSameQueueBack) {
    // Capacity 4 and 20 pushes: the file is compacted now and then, and in between holds dropped lines.
    for (int pushes : {3, 4, 5, 6, 7, 20}) {
        SCOPED_TRACE(pushes);
        std::filesystem::remove_all(dir);
        std::vector<std::int64_t> waiting;
        std::uint64_t dropped = 0;
        {
            AnalyticsQueue queue(file, 4);
            for (int i = 0; i < pushes; ++i) queue.Push(Event(i));
            waiting = Seqs(queue);
            dropped = queue.Dropped();
            EXPECT_EQ(queue.Size(), std::min(pushes, 4));
            EXPECT_EQ(dropped, static_cast<std::uint64_t>(std::max(0, pushes - 4)));
            ASSERT_FALSE(waiting.empty());
            EXPECT_EQ(waiting.back(), pushes - 1) << "the newest is kept";
            EXPECT_EQ(queue.Waiting().back()["name"], "e" + std::to_string(pushes - 1));
            EXPECT_LE(FileLines(), 1u + 4 + 4 / 2 + 1) << "the file stays bounded too";
        }
        AnalyticsQueue again(file, 4);
        EXPECT_EQ(Seqs(again), waiting);
        EXPECT_EQ(again.Dropped(), dropped);
        again.Push(Event(99));
        EXPECT_EQ(again.Waiting().back()["seq"], pushes) << "sequence numbers go on";
    }
}

TEST_F(AnalyticsQueueTest, WhatTheCollectorTookIsGoneAlsoAfterARestart) {
    {
        AnalyticsQueue queue(file, 10);
        for (int i = 0; i < 5; ++i) queue.Push(Event(i));
        queue.PopThrough(2);
        EXPECT_EQ(Seqs(queue), (std::vector<std::int64_t>{3, 4}));
        queue.PopThrough(1);  // already gone: nothing changes
        EXPECT_EQ(queue.Size(), 2u);
    }
    AnalyticsQueue again(file, 10);
    EXPECT_EQ(Seqs(again), (std::vector<std::int64_t>{3, 4}));
    again.PopThrough(4);
    EXPECT_EQ(again.Size(), 0u);
    again.Push(Event(5));
    EXPECT_EQ(again.Waiting().front()["seq"], 5) << "a sequence number is never given twice";
}

TEST_F(AnalyticsQueueTest, ABatchInFlightWhileTheOldestAreDroppedPopsOnlyWhatWasSent) {
    AnalyticsQueue queue(file, 3);
    for (int i = 0; i < 3; ++i) queue.Push(Event(i));
    // A batch of seq 0..1 is on its way; two more events push 0 and 1 out meanwhile.
    queue.Push(Event(3));
    queue.Push(Event(4));
    queue.PopThrough(1);
    EXPECT_EQ(Seqs(queue), (std::vector<std::int64_t>{2, 3, 4}));
    EXPECT_EQ(queue.Dropped(), 2u);
}

TEST_F(AnalyticsQueueTest, ALineCutShortCountsAsDroppedAndASmallerCapacityDropsTheOldest) {
    {
        AnalyticsQueue queue(file, 10);
        for (int i = 0; i < 6; ++i) queue.Push(Event(i));
    }
    {
        std::ofstream out(file, std::ios::app);
        out << R"({"type":"event","name":"cut","se)";
    }
    AnalyticsQueue smaller(file, 4);
    EXPECT_EQ(Seqs(smaller), (std::vector<std::int64_t>{2, 3, 4, 5}));
    EXPECT_EQ(smaller.Dropped(), 3u) << "the cut line and the two oldest";
}

}  // namespace
}  // namespace zk
