#pragma once
// A fresh key-value store, the configuration's default tables read from it and the ranks over them at
// `trophy` trophies (0 until the test sets it), for the rank and menu tests. A fixture takes it as its first
// base, so that the store and the ranks outlive the engine and the views that point at them.

#include "engine/store/key_value_store.h"
#include "game/config/config_controller.h"
#include "game/profile/rank_controller.h"
#include "tests/support/temp_store.h"

namespace zk::testing_support {

struct StoredRanks {
    StoredRanks() : store(folder.File()), config(store), ranks(config, [this] { return trophy; }) { config.Init(0); }

    TempStore folder;
    KeyValueStore store;
    ConfigController config;
    int trophy = 0;
    RankController ranks;
};

}  // namespace zk::testing_support
