#pragma once
// The phone platform's remote settings: integer values by key, fetched from outside, and an event when new
// values have arrived. Lives for the whole process.

#include <string_view>

#include "engine/core/event.h"

namespace zk {

class RemoteSettingsService {
  public:
    virtual ~RemoteSettingsService() = default;
    // Raised on the main thread each time new values have arrived.
    Event<> OnUpdated;
    // Starts fetching; OnUpdated follows when values arrive.
    virtual void Fetch() = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // The value of `key`, or `defaultValue` when it has none.
    virtual int GetInt(std::string_view key, int defaultValue) const = 0;
};

}  // namespace zk
