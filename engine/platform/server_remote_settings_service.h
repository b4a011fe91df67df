#pragma once
// Remote settings served by the game's backend (`/config/remote-settings`, a JSON object of integers).
// Each Fetch asks once; an answer that is not a JSON object changes nothing, and a key whose value is not
// a 32-bit integer keeps the value it had. OnUpdated is raised after the first answer and after every one
// that changed a value. Main thread only; the HTTP client's completions run there.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/remote_settings_service.h"

namespace zk {

class HttpClient;

class ServerRemoteSettingsService final : public RemoteSettingsService {
  public:
    // `url` is the full address of the settings. `http` must outlive the service.
    ServerRemoteSettingsService(std::string url, HttpClient& http);
    ~ServerRemoteSettingsService() override;

    // One request at a time: a Fetch while one is on its way does nothing.
    void Fetch() override;
    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue) const override;

    // Takes one answer's body (what Fetch does with it); false when it is not a JSON object.
    bool Apply(std::string_view body);

    // The settings' address on a backend whose base address is `serverUrl` (".../dune/" or any path:
    // the settings sit at the host's root).
    static std::string UrlFor(std::string_view serverUrl);

  private:
    std::string _url;
    HttpClient& _http;
    std::map<std::string, int, std::less<>> _values;
    bool _answered = false;
    bool _fetching = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace zk
