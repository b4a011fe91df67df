#pragma once
// Shared by the engine core tests: an engine on a test clock, and a component that writes every hook it
// receives into a journal so tests can compare call orders.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/engine.h"

namespace zk::testing {

using Journal = std::vector<std::string>;

class Recorder : public Component {
  public:
    Recorder(Journal& journal, std::string label) : _journal(&journal), _label(std::move(label)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onDestroy;

  private:
    void Note(const char* hook) { _journal->push_back(_label + "." + hook); }
    Journal* _journal;
    std::string _label;
};

class EngineTest : public ::testing::Test {
  protected:
    // Advances the test clock by `seconds` and runs one frame.
    void Frame(double seconds = 0.02) {
        clock.AdvanceSeconds(seconds);
        engine.RunFrame();
    }
    Recorder& AddRecorder(GameObject& object, std::string label) {
        return object.AddComponent<Recorder>(journal, std::move(label));
    }
    // Journal entries whose label is `label`, without the label, in order.
    std::vector<std::string> CallsOf(const std::string& label) const {
        std::vector<std::string> calls;
        for (const auto& entry : journal) {
            if (entry.rfind(label + ".", 0) == 0) calls.push_back(entry.substr(label.size() + 1));
        }
        return calls;
    }

    // Declared before the engine: its destructor still delivers OnDestroy into the journal.
    TestClock clock;
    Journal journal;
    Engine engine{clock};
};

}  // namespace zk::testing
