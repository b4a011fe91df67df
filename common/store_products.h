#pragma once
// The store's product ids: the ad removal and the six gold packs. The purchase controller sells them and
// analytics prices them.

namespace zk::store_products {

inline constexpr const char* REMOVE_ADS = "cliffdash.removeads";
inline constexpr const char* GOLD_1 = "zipkart.gold1";
inline constexpr const char* GOLD_2 = "zipkart.gold2";
inline constexpr const char* GOLD_3 = "zipkart.gold3";
inline constexpr const char* GOLD_4 = "zipkart.gold4";
inline constexpr const char* GOLD_5 = "zipkart.gold5";
inline constexpr const char* GOLD_6 = "zipkart.gold6";

}  // namespace zk::store_products
