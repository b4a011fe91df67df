#pragma once
// Country of an IP address from Debian's GeoIP country database (libgeoip). Loopback and private addresses,
// which no database can place, get the configured answer. Thread-safe.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zk::server {

class GeoLookup {
  public:
    // A database that cannot be opened leaves only the private-address answer (logged once).
    GeoLookup(const std::string& databasePath, std::string privateCountryCode);
    ~GeoLookup();
    GeoLookup(const GeoLookup&) = delete;
    GeoLookup& operator=(const GeoLookup&) = delete;

    // Upper-case two-letter code, or none when the address is unknown or malformed.
    std::optional<std::string> Country(const std::string& address) const;
    bool HasDatabase() const { return _geo != nullptr; }

  private:
    void* _geo = nullptr;  // GeoIP*
    std::string _privateCountry;
    mutable std::mutex _mutex;
};

}  // namespace zk::server
