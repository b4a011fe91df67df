/*
 * Turns address text into a country code in stages: parse, unwrap IPv4 carried inside IPv6, answer
 * private ranges from configuration, then ask the database. The private answer comes before the
 * database check, so it works with no database open. Only IPv4 reaches the database, and the lock
 * covers just that query.
 */
#include "server/geo/geo_lookup.h"

#include <GeoIP.h>

#include <boost/asio/ip/address.hpp>

#include "engine/core/log.h"

namespace zk::server {

namespace {

bool IsPrivate(const boost::asio::ip::address& address) {
    if (address.is_loopback() || address.is_unspecified()) return true;
    if (address.is_v4()) {
        auto bytes = address.to_v4().to_bytes();
        // The masks keep the network bits of the second byte: 172.20.x.x matches as 20 & 0xF0 =
        // 16, and 100.100.x.x as 100 & 0xC0 = 64.
        return bytes[0] == 10 || (bytes[0] == 172 && (bytes[1] & 0xF0) == 16) || (bytes[0] == 192 && bytes[1] == 168) ||
               (bytes[0] == 169 && bytes[1] == 254) || (bytes[0] == 100 && (bytes[1] & 0xC0) == 64);
    }
    auto v6 = address.to_v6();
    auto bytes = v6.to_bytes();
    return (bytes[0] & 0xFE) == 0xFC || v6.is_link_local() || v6.is_site_local();
}

}  // namespace

GeoLookup::GeoLookup(const std::string& databasePath, std::string privateCountryCode)
    : _privateCountry(std::move(privateCountryCode)) {
    if (!databasePath.empty()) _geo = GeoIP_open(databasePath.c_str(), GEOIP_MEMORY_CACHE | GEOIP_SILENCE);
    if (!_geo) log::Warning("geolocation database not available path={}", databasePath);
}

GeoLookup::~GeoLookup() {
    if (_geo) GeoIP_delete(static_cast<GeoIP*>(_geo));
}

std::optional<std::string> GeoLookup::Country(const std::string& text) const {
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(text, ec);
    if (ec) return std::nullopt;
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
    if (IsPrivate(address)) {
        if (_privateCountry.empty()) return std::nullopt;
        return _privateCountry;
    }
    if (!_geo || !address.is_v4()) return std::nullopt;
    std::lock_guard lock(_mutex);
    const char* code = GeoIP_country_code_by_addr(static_cast<GeoIP*>(_geo), address.to_string().c_str());
    if (!code) return std::nullopt;
    return std::string(code);
}

}  // namespace zk::server
