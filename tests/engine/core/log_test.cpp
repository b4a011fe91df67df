/*
 * Writes more breadcrumbs than the ring can hold plus one log line, then compares the ring in
 * memory with the two files on disk.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace {

// A missing file gives an empty list, which the size checks then report.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Log, BreadcrumbRingKeepsTheNewestAndTheFileEndsWithThem) {
    auto dir = std::filesystem::path(testing::TempDir()) / ("zk-log-test-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    zk::log::Open(dir);
    // Three full turns and 7 more, so the ring ends partway through a turn. With capacity C the
    // survivors are crumbs 2C+7 to 3C+6.
    const std::size_t total = zk::log::BREADCRUMB_CAPACITY * 3 + 7;
    for (std::size_t i = 0; i < total; ++i) zk::log::Breadcrumb("crumb " + std::to_string(i));
    zk::log::Info("written {}", 42);

    auto ring = zk::log::Breadcrumbs();
    ASSERT_EQ(ring.size(), zk::log::BREADCRUMB_CAPACITY);
    EXPECT_EQ(ring.front(), "crumb " + std::to_string(total - zk::log::BREADCRUMB_CAPACITY));
    EXPECT_EQ(ring.back(), "crumb " + std::to_string(total - 1));

    // Read before Close, so the crumbs must already be on disk.
    auto fileLines = ReadLines(dir / "breadcrumbs.log");
    ASSERT_GE(fileLines.size(), zk::log::BREADCRUMB_CAPACITY);
    EXPECT_LE(fileLines.size(), 2 * zk::log::BREADCRUMB_CAPACITY);
    EXPECT_EQ(fileLines.back(), ring.back());
    zk::log::Close();

    auto logLines = ReadLines(dir / "zipkart.log");
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("[info] written 42"), std::string::npos);
}

}  // namespace
