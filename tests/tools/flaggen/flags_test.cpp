// Every country code the game can meet has a real flag picture in assets/flags/, and codes without
// one have a placeholder to fall back to.

#include <png.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Checks the flag pictures in the source tree against the country list in codes.txt. Codes reads
// the list, ReadPng decodes a picture into RGBA bytes, and ColourCount and HueOf judge its pixels.
// Together the tests cover the list itself, a picture for each code, the colours of a few known
// designs and the placeholder.
const std::filesystem::path ROOT(ZIPKART_SOURCE_DIR);
const std::filesystem::path FLAGS = ROOT / "assets" / "flags";

// Reads one code per line, skipping empty lines and those starting with #. A file that cannot be
// opened gives an empty list, which the minimum of 249 codes below catches.
std::vector<std::string> Codes() {
    std::vector<std::string> codes;
    std::ifstream file(ROOT / "tools" / "flaggen" / "codes.txt");
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] != '#') codes.push_back(line);
    }
    return codes;
}

struct Picture {
    bool ok = false;
    unsigned width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Uses libpng's simplified reader in two steps: the header first, then the pixels. On failure ok
// stays false, so callers check it before they touch rgba.
Picture ReadPng(const std::filesystem::path& path) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    // The format must be set before the size is computed, since PNG_IMAGE_SIZE depends on it. A 96
    // by 72 picture needs 96 * 72 * 4 = 27648 bytes.
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, which the pixel index in the probe test
    // relies on.
    picture.ok = png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
    picture.width = image.width;
    picture.height = image.height;
    return picture;
}

// Distinct opaque colours, to tell a drawn flag from a blank square.
std::size_t ColourCount(const Picture& picture) {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        // Packs red, green and blue into one number, so pure red becomes 0xFF0000. Alpha is left
        // out of the key.
        colours.insert(static_cast<std::uint32_t>(picture.rgba[i]) << 16 | picture.rgba[i + 1] << 8 |
                       picture.rgba[i + 2]);
    }
    return colours.size();
}

TEST(CountryFlags, TheCodeListIsEveryIsoCountryOnceInLowerCase) {
    std::vector<std::string> codes = Codes();
    std::set<std::string> unique(codes.begin(), codes.end());
    EXPECT_EQ(unique.size(), codes.size()) << "a code is listed twice";
    EXPECT_GE(codes.size(), 249u) << "ISO 3166-1 has 249 alpha-2 codes";
    for (const std::string& code : codes) {
        // Exactly two characters are required, so a stray space or carriage return left on a line
        // fails too.
        EXPECT_TRUE(code.size() == 2 && std::islower(code[0]) && std::islower(code[1])) << code;
    }
    for (const char* code : {"tr", "us", "gb", "de", "br", "jp", "in", "cn", "ru", "za"}) {
        EXPECT_TRUE(unique.contains(code)) << code;
    }
}

TEST(CountryFlags, EveryCodeHasADrawnFlagOfTheSameSize) {
    for (const std::string& code : Codes()) {
        SCOPED_TRACE(code);
        Picture flag = ReadPng(FLAGS / (code + ".png"));
        // A missing picture ends the test at once, while a wrong size or a blank one lets the loop
        // go on to the next code.
        ASSERT_TRUE(flag.ok) << "missing or not a PNG: build the `flags` target";
        EXPECT_EQ(flag.width, 96u);
        EXPECT_EQ(flag.height, 72u);
        EXPECT_GE(ColourCount(flag), 2u) << "a blank square";
    }
}

enum class Hue { Red, White, Black, Blue, Yellow, Green, Other };

// The ranges do not overlap, so the order of the checks does not matter. Shades between them
// become Other, which no probe expects. For example, (220, 170, 40) is Yellow: its blue is too low
// for White and its green too high for Red.
Hue HueOf(const std::uint8_t* px) {
    int r = px[0], g = px[1], b = px[2];
    if (r > 200 && g > 200 && b > 200) return Hue::White;
    if (r < 60 && g < 60 && b < 60) return Hue::Black;
    if (r > 150 && g < 90 && b < 90) return Hue::Red;
    if (r > 200 && g > 150 && b < 90) return Hue::Yellow;
    if (b > 110 && r < 90) return Hue::Blue;
    if (g > 90 && r < 90 && b < 90) return Hue::Green;
    return Hue::Other;
}

TEST(CountryFlags, FlagsLookLikeTheirCountries) {
    // Spot checks of well-known designs: the colour found at a point of the picture.
    struct Probe {
        const char* code;
        double x, y;  // fraction of width and height
        Hue hue;
    };
    const Probe probes[] = {
        {"jp", 0.5, 0.5, Hue::Red},     {"jp", 0.1, 0.1, Hue::White},    // red disc on white
        {"de", 0.5, 0.15, Hue::Black},  {"de", 0.5, 0.5, Hue::Red},      // black, red, gold
        {"de", 0.5, 0.85, Hue::Yellow}, {"fr", 0.15, 0.5, Hue::Blue},    // blue, white, red
        {"fr", 0.5, 0.5, Hue::White},   {"fr", 0.85, 0.5, Hue::Red},     //
        {"ua", 0.5, 0.25, Hue::Blue},   {"ua", 0.5, 0.75, Hue::Yellow},  // blue over yellow
        {"ng", 0.15, 0.5, Hue::Green},  {"ng", 0.5, 0.5, Hue::White},    // green, white, green
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << p.code << " at " << p.x << "," << p.y);
        Picture flag = ReadPng(FLAGS / (std::string(p.code) + ".png"));
        ASSERT_TRUE(flag.ok);
        // Fractions below 1 keep the point inside the picture. At 96 by 72, (0.5, 0.15) gives
        // column 48 and row 10, so the pixel starts at byte (10 * 96 + 48) * 4 = 4032.
        auto x = static_cast<std::size_t>(p.x * flag.width), y = static_cast<std::size_t>(p.y * flag.height);
        EXPECT_EQ(HueOf(&flag.rgba[(y * flag.width + x) * 4]), p.hue);
    }
}

// Listed codes are two lower-case letters, so this longer name with an underscore cannot collide
// with a country's file.
TEST(CountryFlags, APlaceholderExistsUnderANameNoCodeCanHave) {
    Picture placeholder = ReadPng(FLAGS / "_unknown.png");
    ASSERT_TRUE(placeholder.ok);
    EXPECT_EQ(placeholder.width, 96u);
    EXPECT_GE(ColourCount(placeholder), 2u);
}

}  // namespace
