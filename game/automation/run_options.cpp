/*
 * Registers the autopilot driver, then the optional report and script runner; the runner comes
 * last because its steps look up the driver.
 */
#include "game/automation/run_options.h"

#include <utility>

#include "engine/core/engine.h"
#include "game/automation/bot_driver.h"
#include "game/automation/match_report.h"

namespace zk {

ScriptRunner* AddAutomation(Engine& engine, Automation& automation, bool report) {
    engine.AddSystem<BotDriver>(automation.bot);
    if (report) engine.AddSystem<MatchReport>();
    if (!automation.script) return nullptr;
    ScriptRunnerOptions options;
    options.quitAtEnd = automation.headless;  // nothing else would end a headless run
    // The script is moved out, so callers must query it beforehand.
    return &engine.AddSystem<ScriptRunner>(std::move(*automation.script), options);
}

}  // namespace zk
