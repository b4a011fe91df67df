#pragma once
// A zipkart-platform served in-process (see InProcessPlatform) with a clock the test moves; requests are
// blocking JSON POSTs.

#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/platform/in_process_platform.h"
#include "tests/server/server_fixture.h"

namespace zk::platform::test {

struct PlatformAnswer {
    int status = 0;
    nlohmann::json body;
};

class PlatformFixture : public ::testing::Test, protected InProcessPlatform {
  protected:
    // Opens and starts the platform with `settings` and the test's clock.
    void Start() {
        InProcessPlatform::Start([this] { return now.load(); });
    }
    // The platform goes before the clock it reads.
    void TearDown() override { app.reset(); }
    PlatformAnswer PostText(const std::string& path, const std::string& body) {
        auto answer = server::test::Send(app->Port(), "POST", path, body);
        return {answer.status, nlohmann::json::parse(answer.body, nullptr, false)};
    }
    PlatformAnswer Post(const std::string& path, const nlohmann::json& body) { return PostText(path, body.dump()); }

    std::atomic<std::int64_t> now{1'800'000'000};
};

}  // namespace zk::platform::test
