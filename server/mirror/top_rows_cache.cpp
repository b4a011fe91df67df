#include "server/mirror/top_rows_cache.h"

namespace zk::server {

std::shared_ptr<const std::string> TopRowsCache::Get(const std::string& country, std::uint64_t version) {
    {
        std::lock_guard lock(_mutex);
        auto found = _entries.find(country);
        if (found != _entries.end() && found->second.text && found->second.version == version)
            return found->second.text;
    }
    // Built outside the lock: requests for other boards go on meanwhile. Two requests may build the same
    // board at once; either result is right for `version`.
    auto text = std::make_shared<const std::string>(_build(country));
    std::lock_guard lock(_mutex);
    auto& entry = _entries[country];
    if (!entry.text || entry.version <= version) entry = Entry{version, text};
    return text;
}

}  // namespace zk::server
