#pragma once
// The game's side of a test of a platform client: its HTTP client and the answers the services post to its
// main thread, run the way the frame loop runs them.

#include <chrono>
#include <thread>

#include "engine/net/curl_http_client.h"
#include "engine/platform/answer_queue.h"

namespace zk::testing_support {

struct GameSide {
    // Runs the main thread's part until `done` holds (or gives up after a generous while).
    template <typename F>
    void Until(F done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            http.Poll();
            answers.RunPosted();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    CurlHttpClient http;
    AnswerQueue answers;
};

}  // namespace zk::testing_support
