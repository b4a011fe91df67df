#pragma once
// An ad network the test answers by hand: it records every load and show, and fills, fails or ends them
// when told. Answers come only from the test's calls, never from inside the controller's.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/ad_network_service.h"

namespace zk::testing_support {

class FakeAdNetwork final : public AdNetworkService {
  public:
    void Initialize(std::string appId, std::function<void(bool)> done) override {
        initializedWith.push_back(std::move(appId));
        if (done) done(true);
    }
    bool IsInitialized() const override { return !initializedWith.empty(); }
    void SetMetadata(std::string group, std::string key, std::string value) override {
        metadata[group + "." + key] = std::move(value);
    }
    void Load(AdFormat, std::string unitId, std::function<void(AdLoadResult)> done) override {
        requested.push_back(unitId);
        pending[unitId].push_back(std::move(done));
    }
    bool IsLoaded(AdFormat, std::string_view unitId) const override { return loaded.count(std::string(unitId)) > 0; }
    void Show(AdFormat, std::string unitId, AdShowHandlers handlers) override {
        shown.push_back(unitId);
        loaded.erase(unitId);
        showing = std::move(handlers);
    }
    void HideBanner(std::string_view) override {}

    // Answers the loads of `unitId` waiting: filled or not.
    void AnswerLoad(const std::string& unitId, bool filled) {
        auto waiting = std::move(pending[unitId]);
        pending.erase(unitId);
        if (filled) loaded.insert(unitId);
        for (auto& done : waiting)
            if (done) done({filled, filled ? "" : "no fill"});
    }
    // The ad on screen opens and then ends with `result`.
    void RunShow(const AdShowResult& result) {
        AdShowHandlers handlers = std::move(showing);
        showing = {};
        if (result.shown && handlers.opened) handlers.opened();
        if (handlers.closed) handlers.closed(result);
    }

    std::vector<std::string> initializedWith;
    std::map<std::string, std::string> metadata;
    std::vector<std::string> requested;
    std::map<std::string, std::vector<std::function<void(AdLoadResult)>>> pending;
    std::set<std::string> loaded;
    std::vector<std::string> shown;
    AdShowHandlers showing;
};

}  // namespace zk::testing_support
