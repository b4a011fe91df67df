#pragma once
// A zipkart-platform served in-process on a free port, in a data directory of its own, with a clock the
// test moves; requests are blocking JSON POSTs.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/platform_app.h"
#include "tests/server/server_fixture.h"

namespace zk::platform::test {

struct PlatformAnswer {
    int status = 0;
    nlohmann::json body;
};

class PlatformFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir =
            std::filesystem::temp_directory_path() / ("zk-platform-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        settings.dataDir = dataDir.string();
        settings.listen = "127.0.0.1:0";
    }
    void TearDown() override {
        app.reset();
        std::filesystem::remove_all(dataDir);
    }
    // Opens and starts the platform with `settings`.
    void Start() {
        app = std::make_unique<PlatformApp>(settings, [this] { return now.load(); });
        std::string error;
        ASSERT_TRUE(app->Open(&error)) << error;
        ASSERT_TRUE(app->Start(&error)) << error;
    }
    PlatformAnswer PostText(const std::string& path, const std::string& body) {
        auto answer = server::test::Send(app->Port(), "POST", path, body);
        return {answer.status, nlohmann::json::parse(answer.body, nullptr, false)};
    }
    PlatformAnswer Post(const std::string& path, const nlohmann::json& body) { return PostText(path, body.dump()); }

    std::filesystem::path dataDir;
    ServiceSettings settings;
    std::atomic<std::int64_t> now{1'800'000'000};
    std::unique_ptr<PlatformApp> app;
};

}  // namespace zk::platform::test
