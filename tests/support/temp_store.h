#pragma once
// A fresh folder for a test's key-value store file, unique per process and per instance (CTest runs test
// cases in parallel processes), removed when the instance goes.

#include <unistd.h>

#include <filesystem>
#include <string>

namespace zk::testing_support {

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
