#pragma once
// Folders for tests' files. TempStore: a fresh folder for a test's key-value store file, unique per process
// and per instance (CTest runs test cases in parallel processes), removed when the instance goes.
// PerTestDir: the folder a fixture keeps for the running test case (made and removed by the fixture).

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace zk::testing_support {

// `prefix`-<process id>-<test name> in GoogleTest's temporary folder. Only while a test runs.
inline std::filesystem::path PerTestDir(std::string_view prefix) {
    return std::filesystem::path(::testing::TempDir()) /
           (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

class TempStore {
  public:
    TempStore()
        : _dir(std::filesystem::temp_directory_path() /
               ("zk-store-" + std::to_string(::getpid()) + "-" + std::to_string(++counter))) {
        std::filesystem::remove_all(_dir);
    }
    ~TempStore() { std::filesystem::remove_all(_dir); }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    std::filesystem::path File() const { return _dir / "store.db"; }

  private:
    static inline int counter = 0;
    std::filesystem::path _dir;
};

}  // namespace zk::testing_support
