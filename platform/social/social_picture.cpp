/*
 * Draws a square profile picture from nothing but the SHA-256 digest of a social id, and encodes
 * it as PNG in memory. The digest picks one colour and fills a five by five grid that is symmetric
 * left to right. The same id and size always give the same pixels, so no picture has to be stored.
 */
#include "platform/social/social_picture.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "common/crypto.h"

namespace zk::platform {
namespace {

constexpr int CELLS = 5;

// Colours of the patterns, dark enough to stand out from the pale ground.
constexpr std::array<std::array<std::uint8_t, 3>, 8> COLOURS = {{{214, 69, 65},
                                                                 {230, 126, 34},
                                                                 {39, 174, 96},
                                                                 {41, 128, 185},
                                                                 {142, 68, 173},
                                                                 {22, 160, 133},
                                                                 {192, 57, 143},
                                                                 {52, 73, 94}}};

}  // namespace

std::string ProfilePicturePng(std::string_view socialId, int size) {
    size = std::clamp(size, MIN_PICTURE_SIZE, MAX_PICTURE_SIZE);
    const std::string digest = crypto::Sha256(socialId);
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(digest[i % digest.size()]); };
    const auto& colour = COLOURS[byte(0) % COLOURS.size()];
    // Columns 0..2 from the digest's bits, mirrored onto 3 and 4.
    std::array<std::array<bool, CELLS>, CELLS> on{};
    for (int row = 0; row < CELLS; ++row)
        for (int col = 0; col < 3; ++col) {
            // Bits 0 to 14 come from digest bytes 2 and 3: row 2, column 1 is bit 7, the top bit
            // of byte 2. Column 2 mirrors onto itself.
            const int bit = row * 3 + col;
            on[row][col] = (byte(2 + bit / 8) >> (bit % 8)) & 1;
            on[row][CELLS - 1 - col] = on[row][col];
        }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    const int margin = size / 10;
    // Size 128 gives margin 12 and cell (128 - 24) / 5 = 20, so the pattern covers pixels 12 to
    // 111 and the rounding rest falls to the right and bottom. The minimum of 1 prevents a
    // division by zero below.
    const int cell = std::max(1, (size - 2 * margin) / CELLS);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int cx = (x - margin) / cell;
            const int cy = (y - margin) / cell;
            // Division rounds toward zero, so a pixel just left of the margin also gets cx = 0;
            // the margin tests keep it out. `inside` must be tested before `on` is indexed.
            const bool inside = x >= margin && y >= margin && cx < CELLS && cy < CELLS;
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            if (inside && on[cy][cx]) {
                p[0] = colour[0], p[1] = colour[1], p[2] = colour[2];
            } else {
                p[0] = 240, p[1] = 240, p[2] = 236;
            }
            p[3] = 255;
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    // With no buffer libpng only reports the size needed; the second call writes the data. A row
    // stride of 0 means tightly packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("picture: PNG size unknown");
    std::string png(bytes, '\0');
    if (!png_image_write_to_memory(&image, png.data(), &bytes, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("picture: PNG not written");
    png.resize(bytes);
    return png;
}

}  // namespace zk::platform
