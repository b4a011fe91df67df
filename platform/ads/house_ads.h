#pragma once
// The platform's own creatives, served for every filled load: the game's house ads, each a title, a length
// and a picture the platform draws (a sky, hills and a kart in the ad's colours).

#include <cstddef>
#include <string>
#include <vector>

namespace zk::platform {

struct HouseAd {
    std::string id;
    std::string title;
    // How long the ad runs.
    int seconds = 0;
};

const std::vector<HouseAd>& HouseAds();

// RGBA pixels, rows from the top, 4 bytes a pixel.
struct AdPicture {
    int width = 0;
    int height = 0;
    std::string rgba;
};

inline constexpr int HOUSE_AD_PICTURE_WIDTH = 256;
inline constexpr int HOUSE_AD_PICTURE_HEIGHT = 144;

// The picture of HouseAds()[index]; the same every time.
AdPicture DrawHouseAd(std::size_t index);

}  // namespace zk::platform
