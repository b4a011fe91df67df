#pragma once
// A zipkart-platform served in-process on loopback, in a data directory of its own (made anew for each test
// and removed after it). Set `settings` before Start; `app` may be stopped or dropped to take the platform
// away, and started again on the same port by setting `settings.listen` to it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform_app.h"

namespace zk::platform::test {

class InProcessPlatform {
  public:
    InProcessPlatform() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        std::replace(name.begin(), name.end(), '/', '_');  // a parameterised test's name
        dataDir = std::filesystem::temp_directory_path() / ("zk-platform-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(dataDir);
        settings.dataDir = dataDir.string();
        settings.listen = "127.0.0.1:0";
    }
    ~InProcessPlatform() {
        app.reset();
        std::filesystem::remove_all(dataDir);
    }
    InProcessPlatform(const InProcessPlatform&) = delete;
    InProcessPlatform& operator=(const InProcessPlatform&) = delete;

    // Opens and starts the platform with `settings` (and `clock`, when given); sets `url`.
    void Start(std::function<std::int64_t()> clock = {}) {
        app = std::make_unique<PlatformApp>(settings, std::move(clock));
        std::string error;
        ASSERT_TRUE(app->Open(&error)) << error;
        ASSERT_TRUE(app->Start(&error)) << error;
        url = "http://127.0.0.1:" + std::to_string(app->Port()) + "/";
    }

    std::filesystem::path dataDir;
    ServiceSettings settings;
    std::unique_ptr<PlatformApp> app;
    // The platform's base URL, as the game's clients take it; kept after `app` is dropped.
    std::string url;
};

}  // namespace zk::platform::test
