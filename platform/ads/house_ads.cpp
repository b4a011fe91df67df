/*
 * Holds the list of house ads and paints a picture for each from a few shapes. Painting goes from
 * back to front, sky, sun, hills and kart, because each pixel written replaces the one before.
 * Nothing is random: the index alone picks the colours and the shape of the hills.
 */
#include "platform/ads/house_ads.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zk::platform {
namespace {

// Channels run from 0 to 1 and become bytes only when a pixel is written.
struct Rgb {
    float r, g, b;
};

struct HouseAdLook {
    Rgb skyTop;
    Rgb skyBottom;
    Rgb hills;
    Rgb kart;
};

const std::array<HouseAdLook, 3> LOOKS = {{
    {{0.16f, 0.36f, 0.80f}, {0.55f, 0.80f, 1.00f}, {0.22f, 0.62f, 0.30f}, {0.95f, 0.30f, 0.25f}},
    {{0.45f, 0.16f, 0.55f}, {1.00f, 0.62f, 0.40f}, {0.35f, 0.20f, 0.30f}, {1.00f, 0.80f, 0.20f}},
    {{0.05f, 0.10f, 0.25f}, {0.20f, 0.35f, 0.60f}, {0.10f, 0.20f, 0.28f}, {0.30f, 0.90f, 0.85f}},
}};

// Goes from `a` at t = 0 to `b` at t = 1, with t not clamped here.
Rgb MixRgb(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

class PixelCanvas {
  public:
    PixelCanvas(int width, int height)
        : _width(width), _height(height), _rgba(static_cast<std::size_t>(width) * height * 4, '\0') {}
    void Put(int x, int y, Rgb c) {
        // Clipping here lets the shapes run over the edge without checks of their own.
        if (x < 0 || y < 0 || x >= _width || y >= _height) return;
        auto at = (static_cast<std::size_t>(y) * _width + x) * 4;
        // Clamps before scaling, as a value above 1 would not fit a byte; the fraction is cut off,
        // so 0.5 gives 127.
        auto byte = [](float v) {
            return static_cast<char>(static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255));
        };
        _rgba[at] = byte(c.r);
        _rgba[at + 1] = byte(c.g);
        _rgba[at + 2] = byte(c.b);
        _rgba[at + 3] = static_cast<char>(static_cast<unsigned char>(255));
    }
    // Visits the square around the centre and keeps the pixels whose distance is within the
    // radius, edge included.
    void Disc(float cx, float cy, float radius, Rgb c) {
        for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y)
            for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) Put(x, y, c);
    }
    // The right and bottom limits are left out: x from 0 to 4 paints four columns.
    void Box(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Put(x, y, c);
    }
    // Moves the pixels out, so the canvas must not be drawn on afterwards.
    std::string Take() { return std::move(_rgba); }
    int Width() const { return _width; }
    int Height() const { return _height; }

  private:
    int _width;
    int _height;
    std::string _rgba;
};

}  // namespace

const std::vector<HouseAd>& HouseAds() {
    static const std::vector<HouseAd> ads = {{"house-gold-rush", "Gold Rush Weekend: double gold for every win", 15},
                                             {"house-new-cars", "New cars are waiting in your garage", 12},
                                             {"house-tournament", "The weekly tournament starts now", 10}};
    return ads;
}

AdPicture DrawHouseAd(std::size_t index) {
    // Wraps, so an index past the last look reuses its colours, while the hills still shift with
    // the full index.
    const HouseAdLook& look = LOOKS[index % LOOKS.size()];
    PixelCanvas canvas(HOUSE_AD_PICTURE_WIDTH, HOUSE_AD_PICTURE_HEIGHT);
    const int w = canvas.Width();
    const int h = canvas.Height();
    for (int y = 0; y < h; ++y) {
        // The last row is at 143/144, just short of the full bottom colour. This pass covers every
        // pixel, which makes the whole picture opaque.
        const Rgb sky = MixRgb(look.skyTop, look.skyBottom, static_cast<float>(y) / static_cast<float>(h));
        for (int x = 0; x < w; ++x) canvas.Put(x, y, sky);
    }
    canvas.Disc(static_cast<float>(w) * 0.78f, static_cast<float>(h) * 0.28f, 16, {1.0f, 0.93f, 0.60f});
    // Rolling hills: the ground of a race track.
    const float phase = static_cast<float>(index) * 1.7f;
    for (int x = 0; x < w; ++x) {
        const float fx = static_cast<float>(x) / static_cast<float>(w);
        // The crest swings between 0.62 and 0.78 of the height, rows 89 to 112 of 144.
        const float top = static_cast<float>(h) * (0.70f + 0.08f * std::sin(fx * 9.0f + phase));
        for (int y = static_cast<int>(top); y < h; ++y) canvas.Put(x, y, look.hills);
    }
    // The kart on the crest: body, cabin, two wheels.
    const int kartX = w / 3;
    // The hill formula again at a fixed 0.333, close to the kart's column 85 of 256, so the two
    // must change together. For index 0 it gives row 102, which puts the body on rows 76 to 89.
    const int ground = static_cast<int>(static_cast<float>(h) * (0.70f + 0.08f * std::sin(0.333f * 9.0f + phase)));
    canvas.Box(kartX - 26, ground - 26, kartX + 26, ground - 12, look.kart);
    canvas.Box(kartX - 10, ground - 36, kartX + 12, ground - 26, MixRgb(look.kart, {1, 1, 1}, 0.5f));
    const Rgb tyre{0.10f, 0.10f, 0.12f};
    canvas.Disc(static_cast<float>(kartX - 16), static_cast<float>(ground - 10), 8, tyre);
    canvas.Disc(static_cast<float>(kartX + 16), static_cast<float>(ground - 10), 8, tyre);
    return {w, h, canvas.Take()};
}

}  // namespace zk::platform
