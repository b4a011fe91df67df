// Level maps are files (a modified install can hold any): whatever the map reader takes must build into
// level objects, and those must run a few physics steps, without a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/race/level/level.h"
#include "game/race/level/level_loader.h"
#include "game/race/level/level_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        zk::log::SetConsoleLevel(zk::log::Level::Off);
        return true;
    }();
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    zk::LevelMap map;
    std::string error;
    if (!zk::ParseLevelMap(text, "fuzz.tmj", map, error)) return 0;
    zk::TestClock clock;
    zk::Engine engine{clock};
    engine.RunFrame();
    zk::GameObject& root = zk::BuildLevel(engine, map);
    if (auto* level = root.GetComponent<zk::Level>()) level->StartMovingParts();
    for (int i = 0; i < 5; ++i) {
        clock.AdvanceSeconds(0.02f);
        engine.RunFrame();
    }
    return 0;
}
