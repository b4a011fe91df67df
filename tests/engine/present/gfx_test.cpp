// Drawing primitives: triangulation, the CPU rasteriser's coverage, batches and the offscreen renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/present/gfx/draw_list.h"
#include "engine/present/gfx/null_renderer.h"
#include "engine/present/gfx/sdl_renderer.h"
#include "engine/present/gfx/triangulate.h"
#include "engine/present/gfx/vector_canvas.h"

namespace zk::gfx {
namespace {

// Shoelace sum: the cross products of neighbouring corners add up to twice the signed area. Fabs
// drops the sign, so both windings give the same result. For (0,0), (4,0), (0,4) the terms are 0 +
// 16 + 0, and the area is 8. An empty span gives 0, as the loop that takes the remainder by its
// size never runs.
float PolygonArea(std::span<const Point> p) {
    float area = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point& a = p[i];
        // The remainder wraps the last corner back to the first; without that closing edge the sum
        // would depend on where the outline starts.
        const Point& b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return std::fabs(area) / 2;
}

// Each triangle's area is taken as positive before adding, so overlapping triangles raise the
// total instead of cancelling out. That is what lets the callers compare it with the polygon's own
// area. No indices give 0.
float TrianglesArea(std::span<const Point> p, const std::vector<int>& indices) {
    float area = 0;
    // The bound i + 2 ignores an incomplete triple at the end, which would otherwise read past the
    // indices.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        Point tri[] = {p[indices[i]], p[indices[i + 1]], p[indices[i + 2]]};
        area += PolygonArea(tri);
    }
    return area;
}

TEST(Triangulate, CoversConcavePolygonsOfEitherWindingExactly) {
    // A ground-like profile with a dip, an "L", and the same "L" wound the other way.
    std::vector<std::vector<Point>> shapes = {
        {{0, 0}, {10, 0}, {10, 3}, {7, 1}, {5, 4}, {3, 1}, {0, 3}},
        {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}},
        {{0, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 0}, {0, 0}},
        {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {0, 2}},  // a collinear point
    };
    for (const auto& shape : shapes) {
        std::vector<int> indices = Triangulate(shape);
        EXPECT_EQ(indices.size() % 3, 0u);
        // A triangle laid across a notch raises the sum and a missing one lowers it. Both windings
        // of the "L" must come to 7: a foot of 4 x 1 and a stem of 1 x 3.
        EXPECT_NEAR(TrianglesArea(shape, indices), PolygonArea(shape), 1e-3f);
    }
}

// Two points cannot make a triangle, so the result must be empty. Four points on one line may
// still yield triangles as long as these have no area, hence the check on area and not on
// emptiness. A search that never ended on such input would hang the test here.
TEST(Triangulate, DegenerateInputGivesNothingAndEnds) {
    std::vector<Point> line = {{0, 0}, {1, 1}};
    EXPECT_TRUE(Triangulate(line).empty());
    std::vector<Point> flat = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    EXPECT_NEAR(TrianglesArea(flat, Triangulate(flat)), 0.0f, 1e-6f);
}

// Adds up alpha as a fraction of 255, so a half covered pixel counts as 0.5 and the total
// approximates the shape's area in pixels. This holds only for shapes drawn in an opaque colour,
// as a translucent one would lower the sum by itself.
float Coverage(const VectorCanvas& canvas) {
    float sum = 0;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            sum += static_cast<float>(canvas.PixelAt(x, y).a) / 255.0f;
        }
    }
    return sum;
}

TEST(VectorCanvas, ShapesCoverTheirAreaWithSoftEdges) {
    VectorCanvas circle(64, 64);
    circle.FillCircle({32, 32}, 20, {255, 255, 255, 255});
    // The area is pi * 20 * 20, about 1257 pixels, and the margin of 6 is below half a percent.
    EXPECT_NEAR(Coverage(circle), 3.14159f * 400, 6);
    EXPECT_EQ(circle.PixelAt(32, 32).a, 255);
    EXPECT_EQ(circle.PixelAt(2, 2).a, 0);
    // The edge is anti-aliased: some pixel on the rim is partly covered.
    bool partial = false;
    // Row 32 runs through the circle's centre and crosses the rim on both sides. The whole row is
    // searched because the test does not fix which rim pixel must be partial.
    for (int x = 0; x < 64; ++x) {
        std::uint8_t a = circle.PixelAt(x, 32).a;
        partial = partial || (a > 0 && a < 255);
    }
    EXPECT_TRUE(partial);

    VectorCanvas triangle(40, 40);
    Point tri[] = {{0, 0}, {40, 0}, {0, 40}};
    triangle.FillPolygon(tri, {255, 0, 0, 255});
    // Half of 40 x 40 is 800. The slanted edge cuts 40 pixels in half; counting them all as full
    // would give 820 and as empty 780, so the margin of 8 also demands soft edges.
    EXPECT_NEAR(Coverage(triangle), 800, 8);

    VectorCanvas rounded(50, 30);
    rounded.FillRoundedRect({0, 0, 50, 30}, 10, {0, 0, 255, 255});
    // A square corner of side 10 loses 100 - pi * 100 / 4 when rounded. Over four corners that is
    // (4 - pi) * 100, about 86, which leaves about 1414 of the 1500 pixels.
    EXPECT_NEAR(Coverage(rounded), 50 * 30 - (4 - 3.14159f) * 100, 6);
}

TEST(VectorCanvas, EraseCutsHoles) {
    VectorCanvas canvas(40, 40);
    canvas.FillRoundedRect({0, 0, 40, 40}, 0, {255, 255, 255, 255});
    // The mode is switched on after the square is filled, so only the circle that follows takes
    // alpha away.
    canvas.SetErase(true);
    canvas.FillCircle({20, 20}, 10, {255, 255, 255, 255});
    EXPECT_EQ(canvas.PixelAt(20, 20).a, 0);
    EXPECT_EQ(canvas.PixelAt(1, 1).a, 255);
    // 1600 pixels less a disc of radius 10 (about 314) leave about 1286. Checking the sum as well
    // as two pixels also catches a hole of the wrong size.
    EXPECT_NEAR(Coverage(canvas), 1600 - 3.14159f * 100, 4);
}

TEST(DrawList, BatchesRunsOfOneTextureAndSplitsOnChange) {
    NullRenderer renderer;
    // Declared after the renderer it refers to, so it is destroyed before it.
    ShapeCache shapes(renderer);
    {
        // The list has a scope of its own and ends before the counters are read, so work it hands
        // over on destruction is counted too.
        DrawList draw(renderer, shapes);
        draw.FillRect({0, 0, 10, 10}, {255, 0, 0, 255});
        draw.FillRect({20, 0, 10, 10}, {0, 255, 0, 255});
        draw.FillCircle({50, 50}, 8, {255, 255, 255, 255});  // disc texture: a new batch
        draw.FillRect({0, 0, 1, 1}, {0, 0, 0, 0});           // invisible: no batch
    }
    // The two rectangles share one call and the disc needs a second. The triangles are two for
    // each of the three visible shapes; the fully transparent rectangle would make it 8.
    EXPECT_EQ(renderer.Stats().drawCalls, 2);
    EXPECT_EQ(renderer.Stats().triangles, 6);
}

TEST(DrawList, RadialFillSweepsItsShareOfTheCircle) {
    // Offscreen pixels: a full disc against a quarter pie of the same disc.
    auto renderer = SdlRenderer::CreateOffscreen(100, 100);
    // Creation can give null, and the lines below dereference the pointer, so the test must stop
    // here and not just record a failure.
    ASSERT_NE(renderer, nullptr);
    ShapeCache shapes(*renderer);
    // Draws one frame with the given share of the disc and returns two counts: all lit pixels, and
    // those in the upper right quarter of the picture.
    auto litPixels = [&](float amount) {
        renderer->BeginFrame({0, 0, 0, 255});
        {
            DrawList draw(*renderer, shapes);
            // Maps y to 100 - y, so a point at y 90 lands on row 10 and "top" in the list's
            // coordinates is the top of the picture.
            draw.SetTransform({1, 0, 0, -1, 0, 100});  // y up
            draw.FillRadialDisc({50, 50}, 40, 40, {255, 255, 255, 255}, amount, RadialOrigin::Top, true);
        }
        renderer->EndFrame();
        std::vector<std::uint8_t> pixels = renderer->ReadPixels();
        int lit = 0;
        int upperRight = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                // Four bytes per pixel, rows from the top. White on black makes one channel
                // enough, and the threshold of 127 counts an edge pixel from about half coverage.
                if (pixels[(y * 100 + x) * 4] > 127) {
                    ++lit;
                    // x > 50 leaves out column 50, which holds about 40 lit pixels of the quarter
                    // pie. The margins of 60 and 80 below have room for it.
                    upperRight += (x > 50 && y < 50) ? 1 : 0;
                }
            }
        }
        return std::pair{lit, upperRight};
    };
    auto [full, fullUpperRight] = litPixels(1.0f);
    auto [quarter, quarterUpperRight] = litPixels(0.25f);
    // The full disc is pi * 40 * 40, about 5027 pixels, with 5 percent allowed for its edge. The
    // quarter is then measured against the count really drawn, about 1257.
    EXPECT_NEAR(full, 3.14159 * 1600, 3.14159 * 1600 * 0.05);
    EXPECT_NEAR(quarter, full / 4.0, 60);
    // Clockwise from the top: the first quarter is the upper right one (screen rows go down).
    EXPECT_NEAR(quarterUpperRight, quarter, 60);
    EXPECT_NEAR(fullUpperRight, quarter, 80);
    // An amount of zero must leave no sliver at the starting angle.
    EXPECT_EQ(litPixels(0.0f).first, 0);
}

TEST(SdlRenderer, OffscreenFrameRoundTripsThroughPng) {
    auto renderer = SdlRenderer::CreateOffscreen(32, 16);
    ASSERT_NE(renderer, nullptr);
    ShapeCache shapes(*renderer);
    renderer->BeginFrame({10, 20, 30, 255});
    {
        // The list ends before EndFrame, so all it draws belongs to this frame.
        DrawList draw(*renderer, shapes);
        draw.FillRect({0, 0, 16, 16}, {250, 0, 0, 255});
        draw.PushClip({20, 0, 4, 16});
        draw.FillRect({16, 0, 16, 16}, {0, 250, 0, 255});  // only x 20..23 survives the clip
        draw.PopClip();
    }
    renderer->EndFrame();
    auto file = std::filesystem::temp_directory_path() / "zk_present_roundtrip.png";
    ASSERT_TRUE(renderer->SavePng(file));
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    ASSERT_TRUE(LoadRgbaPng(file, width, height, pixels));
    std::filesystem::remove(file);
    ASSERT_EQ(width, 32);
    ASSERT_EQ(height, 16);
    // Alpha is fixed at 255 on the read side, so the checks below compare colour only.
    auto at = [&](int x, int y) {
        return Rgba8{pixels[(y * 32 + x) * 4], pixels[(y * 32 + x) * 4 + 1], pixels[(y * 32 + x) * 4 + 2], 255};
    };
    // PNG is lossless, so the colours must return exactly. The points at x 17 and 28 lie inside
    // the green rectangle but outside the clip, and must still show the clear colour.
    EXPECT_EQ(at(5, 5), (Rgba8{250, 0, 0, 255}));
    EXPECT_EQ(at(21, 5), (Rgba8{0, 250, 0, 255}));
    EXPECT_EQ(at(17, 5), (Rgba8{10, 20, 30, 255}));
    EXPECT_EQ(at(28, 5), (Rgba8{10, 20, 30, 255}));
}

TEST(SdlRenderer, FastFillsGiveThePixelsOfPlainTriangles) {
    // Indexed flat batches take the renderer's fast paths (opaque runs without blending, upright
    // rectangles as fills); the same triangles without indices take SDL's plain blended path.
    struct Quad {
        // The corners go round the outline in order; the triangles a b c and a c d fill the quad
        // only then.
        Point a, b, c, d;
        Rgba8 color;
    };
    const Rgba8 red{220, 40, 30, 255}, glass{30, 60, 240, 120}, green{40, 200, 60, 255};
    const struct {
        const char* name;
        std::vector<Quad> quads;
    } cases[] = {
        {"rectangle at fractional corners", {{{3.3f, 2.7f}, {23.9f, 2.7f}, {23.9f, 11.9f}, {3.3f, 11.9f}, red}}},
        {"rectangle across aligned blocks", {{{5.2f, 1.2f}, {47.9f, 1.2f}, {47.9f, 30.6f}, {5.2f, 30.6f}, red}}},
        {"tilted quad", {{{4.2f, 3.1f}, {40.7f, 9.4f}, {36.3f, 28.2f}, {2.6f, 22.7f}, green}}},
        {"tilted the other way round", {{{2.6f, 22.7f}, {36.3f, 28.2f}, {40.7f, 9.4f}, {4.2f, 3.1f}, red}}},
        {"a long sliver", {{{1.5f, 4.2f}, {62.7f, 12.9f}, {62.7f, 15.3f}, {1.5f, 6.6f}, green}}},
        {"a diamond on whole pixels, its edges through pixel centres",
         {{{10, 2}, {20, 12}, {10, 22}, {0, 12}, green}, {{40, 2}, {30, 12}, {40, 22}, {50, 12}, red}}},
        {"over the frame's edges", {{{-9.7f, -5.2f}, {30.3f, -2.6f}, {71.8f, 40.4f}, {-3.1f, 26.9f}, red}}},
        {"translucent over opaque, then opaque over both",
         {{{2.2f, 2.2f}, {30.6f, 2.2f}, {30.6f, 20.3f}, {2.2f, 20.3f}, red},
          {{10.4f, 8.3f}, {50.8f, 8.3f}, {50.8f, 28.6f}, {10.4f, 28.6f}, glass},
          {{20.1f, 14.2f}, {40.3f, 14.2f}, {40.3f, 24.7f}, {20.1f, 24.7f}, green}}},
    };
    auto renderer = SdlRenderer::CreateOffscreen(64, 32);
    ASSERT_NE(renderer, nullptr);
    // Builds one set of vertices and indices and draws it in either form, so the two pictures can
    // differ only by the path taken in the renderer.
    auto render = [&](const std::vector<Quad>& quads, bool indexed) {
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        for (const Quad& q : quads) {
            const int base = static_cast<int>(vertices.size());
            for (Point p : {q.a, q.b, q.c, q.d}) vertices.push_back({p, q.color, {}});
            // Indices are offset by the vertices already there: the second quad starts at base 4
            // and gets 4 5 6, 4 6 7.
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        renderer->BeginFrame({10, 20, 30, 255});
        if (indexed) {
            renderer->DrawTriangles(nullptr, vertices, indices);
        } else {
            for (std::size_t i = 0; i < quads.size(); ++i) {  // one call per quad keeps the drawing order
                std::vector<Vertex> listed;
                // Quad i owns six indices from i * 6 on, so quad 1 reads 6 to 11.
                for (std::size_t k = i * 6; k < i * 6 + 6; ++k) listed.push_back(vertices[indices[k]]);
                renderer->DrawTriangles(nullptr, listed, {});
            }
        }
        renderer->EndFrame();
        return renderer->ReadPixels();
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> fast = render(c.quads, true);
        std::vector<std::uint8_t> plain = render(c.quads, false);
        ASSERT_EQ(fast.size(), plain.size());
        int different = 0;
        // Every byte is compared, alpha included, and one level of rounding is allowed.
        for (std::size_t i = 0; i < fast.size(); ++i) different += std::abs(fast[i] - plain[i]) > 1 ? 1 : 0;
        EXPECT_EQ(different, 0) << c.name;
        int drawn = 0;  // the comparison means something only if the shapes are there
        // Red alone tells a drawn pixel from the clear, since no colour used here leaves it at 10.
        // The smallest shape, the sliver, covers about 61.2 x 2.4 = 147 pixels, so 100 is a bound
        // each case can meet.
        for (std::size_t i = 0; i < plain.size(); i += 4) drawn += plain[i] != 10 ? 1 : 0;
        EXPECT_GT(drawn, 100) << c.name;
    }
}

// One frame of textured quads (over a dark clear, under `clip`) as indexed triangles, which take the
// renderer's own blits, or as plain listed ones, which SDL draws: its pixels.
std::vector<std::uint8_t> DrawnQuads(SdlRenderer& renderer, const Texture* texture, const std::vector<Vertex>& vertices,
                                     const std::vector<int>& indices, const std::optional<RectI>& clip, bool indexed) {
    renderer.BeginFrame({10, 20, 30, 255});
    if (clip) renderer.SetClip(clip);
    if (indexed) {
        renderer.DrawTriangles(texture, vertices, indices);
    } else {
        std::vector<Vertex> listed;
        // Each index becomes a vertex of its own, so a quad's 4 vertices turn into 6 in the same
        // triangle order. Both paths thus get the same geometry, and overlapping quads keep their
        // order.
        for (int index : indices) listed.push_back(vertices[index]);
        renderer.DrawTriangles(texture, listed, {});
    }
    renderer.EndFrame();
    return renderer.ReadPixels();
}

TEST(SdlRenderer, TexturedQuadsGiveThePixelsOfPlainTriangles) {
    // Indexed textured batches blit their upright quads; the same triangles without indices take SDL's
    // triangle path. Both must agree to the level, whatever the scale, tint, clip or alignment.
    auto renderer = SdlRenderer::CreateOffscreen(96, 64);
    ASSERT_NE(renderer, nullptr);
    constexpr int TW = 13, TH = 9;
    std::vector<std::uint8_t> texels;
    for (int y = 0; y < TH; ++y) {
        for (int x = 0; x < TW; ++x) {  // distinct texels, alpha from clear through partial to solid
            // Clear where the first sum divides by 4, as at (0, 0); elsewhere within 60 to 255.
            // Texel (1, 0) gets 60 + 31 = 91, and (3, 6) gets 60 + 195 = 255, fully solid.
            const std::uint8_t alpha =
                static_cast<std::uint8_t>((x * 7 + y * 3) % 4 == 0 ? 0 : 60 + (x * 31 + y * 17) % 196);
            // The factors keep each channel within a byte: red ends at 12 * 19 = 228, green at 8 *
            // 28 = 224, and blue falls to 92.
            texels.insert(texels.end(), {static_cast<std::uint8_t>(x * 19), static_cast<std::uint8_t>(y * 28),
                                         static_cast<std::uint8_t>(200 - x * 9), alpha});
        }
    }
    TexturePtr texture = renderer->CreateTexture(TW, TH, texels);
    ASSERT_NE(texture, nullptr);
    struct Quad {
        RectF rect;  // output pixels, y down
        // Origin and size in shares of the texture. A negative width mirrors: {1, 0, -1, 1} runs u
        // from 1 to 0. A zero size gives all corners one point: 0.5 of 13 x 9 is the middle of
        // texel (6, 4), whose alpha of 118 keeps it visible.
        RectF uv;
        Rgba8 tint;
    };
    const Rgba8 white{255, 255, 255, 255}, tinted{200, 120, 255, 170};
    const struct {
        const char* name;
        std::vector<Quad> quads;
        std::optional<RectI> clip;
    } cases[] = {
        {"one texel to one pixel", {{{10, 5, TW, TH}, {0, 0, 1, 1}, white}}, {}},
        {"enlarged and tinted", {{{4, 3, 50, 31}, {0, 0, 1, 1}, tinted}}, {}},
        {"shrunk, at fractional corners", {{{20.6f, 7.3f, 9.2f, 6.7f}, {0, 0, 1, 1}, white}}, {}},
        {"part of the texture", {{{30, 20, 21, 17}, {2.0f / TW, 1.0f / TH, 6.0f / TW, 5.0f / TH}, tinted}}, {}},
        {"one texel stretched both ways", {{{5, 30, 40, 20}, {0.5f, 0.5f, 0, 0}, tinted}}, {}},
        {"one column stretched across", {{{50, 2, 30, TH}, {7.0f / TW, 0, 0, 1}, white}}, {}},
        {"mirrored (left to triangles)", {{{12, 12, 30, 20}, {1, 0, -1, 1}, white}}, {}},
        {"over the frame's edge and under a clip",
         {{{-10, -6, 60, 40}, {0, 0, 1, 1}, tinted}, {{70, 40, 40, 40}, {0, 0, 1, 1}, white}},
         RectI{3, 2, 80, 50}},
        {"overlapping in order", {{{8, 8, 40, 30}, {0, 0, 1, 1}, white}, {{20, 14, 40, 30}, {0, 0, 1, 1}, tinted}}, {}},
    };
    auto render = [&](const std::vector<Quad>& quads, const std::optional<RectI>& clip, bool indexed) {
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        for (const Quad& q : quads) {
            const int base = static_cast<int>(vertices.size());
            const float x0 = q.rect.x, x1 = q.rect.x + q.rect.w, y0 = q.rect.y, y1 = q.rect.y + q.rect.h;
            const float u0 = q.uv.x, u1 = q.uv.x + q.uv.w, v0 = q.uv.y, v1 = q.uv.y + q.uv.h;
            // Corners as the draw list gives them: bottom left first, split along the other diagonal.
            vertices.push_back({{x0, y1}, q.tint, {u0, v1}});
            vertices.push_back({{x1, y1}, q.tint, {u1, v1}});
            vertices.push_back({{x1, y0}, q.tint, {u1, v0}});
            vertices.push_back({{x0, y0}, q.tint, {u0, v0}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        return DrawnQuads(*renderer, texture.get(), vertices, indices, clip, indexed);
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> fast = render(c.quads, c.clip, true);
        std::vector<std::uint8_t> plain = render(c.quads, c.clip, false);
        ASSERT_EQ(fast.size(), plain.size());
        int different = 0;
        // No tolerance here, unlike the flat fills: each byte must be equal.
        for (std::size_t i = 0; i < fast.size(); ++i) different += fast[i] != plain[i] ? 1 : 0;
        EXPECT_EQ(different, 0) << c.name;
        int drawn = 0;  // the comparison means something only if the texture is there
        // A pixel counts as drawn when either red or blue has left the clear colour, so a blend
        // that happens to keep red at 10 is not missed.
        for (std::size_t i = 0; i < plain.size(); i += 4) drawn += plain[i] != 10 || plain[i + 2] != 30 ? 1 : 0;
        EXPECT_GT(drawn, 20) << c.name;
    }
}

TEST(SdlRenderer, RotatedPicturesGiveThePixelsOfPlainTriangles) {
    // Indexed textured quads that are rotated (cars on slopes) are blitted by the renderer itself,
    // sampled at pixel centres; SDL's triangle path rounds corners and texels its own way. On a texture
    // of small steps from texel to texel, the two agree to a step inside, and differ more only along
    // the quad's outline.
    auto renderer = SdlRenderer::CreateOffscreen(96, 80);
    ASSERT_NE(renderer, nullptr);
    constexpr int TW = 16, TH = 12;
    // The largest values are 90 + 15 * 8 = 210 and 100 + 11 * 8 = 188, so no channel wraps. A wrap
    // would put a big jump between neighbouring texels and break the small-step premise of the
    // comparison.
    constexpr int STEP = 8;  // per texel, in each channel that varies
    std::vector<std::uint8_t> texels;
    for (int y = 0; y < TH; ++y) {
        for (int x = 0; x < TW; ++x) {
            texels.insert(texels.end(),
                          {static_cast<std::uint8_t>(90 + x * STEP), static_cast<std::uint8_t>(100 + y * STEP), 200,
                           static_cast<std::uint8_t>(x < 3 ? 140 : 255)});
        }
    }
    TexturePtr texture = renderer->CreateTexture(TW, TH, texels);
    ASSERT_NE(texture, nullptr);
    struct Quad {
        Point centre;
        // Half sizes, because the corners are turned about the centre. With y down, a positive
        // angle turns the picture clockwise on the screen.
        float halfW, halfH, degrees;
        RectF uv;
        Rgba8 tint;
    };
    const Rgba8 white{255, 255, 255, 255}, ghost{255, 255, 255, 128};
    const struct {
        const char* name;
        std::vector<Quad> quads;
        std::optional<RectI> clip;
    } cases[] = {
        {"slightly tilted", {{{48, 40}, 30, 18, 7, {0, 0, 1, 1}, white}}, {}},
        {"steep and translucent", {{{48, 40}, 28, 16, 52, {0, 0, 1, 1}, ghost}}, {}},
        {"upside down, part of the texture", {{{50, 38}, 26, 20, 160, {0.25f, 0, 0.5f, 1}, white}}, {}},
        {"mirrored and tilted", {{{46, 42}, 30, 16, -20, {1, 0, -1, 1}, white}}, {}},
        {"over the frame's edge and under a clip", {{{10, 12}, 30, 20, 30, {0, 0, 1, 1}, ghost}}, RectI{4, 3, 70, 60}},
        {"overlapping in order",
         {{{36, 36}, 24, 14, 15, {0, 0, 1, 1}, white}, {{56, 44}, 24, 14, -35, {0, 0, 1, 1}, ghost}},
         {}},
    };
    auto render = [&](const std::vector<Quad>& quads, const std::optional<RectI>& clip, bool indexed) {
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        for (const Quad& q : quads) {
            const int base = static_cast<int>(vertices.size());
            const float a = q.degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
            // Rotates an offset from the centre and then moves it into place. At 90 degrees the
            // offset (1, 0) becomes (0, 1), which is one pixel down.
            auto corner = [&](float x, float y) {
                return Point{q.centre.x + x * c - y * s, q.centre.y + x * s + y * c};
            };
            const float u0 = q.uv.x, u1 = q.uv.x + q.uv.w, v0 = q.uv.y, v1 = q.uv.y + q.uv.h;
            vertices.push_back({corner(-q.halfW, q.halfH), q.tint, {u0, v1}});
            vertices.push_back({corner(q.halfW, q.halfH), q.tint, {u1, v1}});
            vertices.push_back({corner(q.halfW, -q.halfH), q.tint, {u1, v0}});
            vertices.push_back({corner(-q.halfW, -q.halfH), q.tint, {u0, v0}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        return DrawnQuads(*renderer, texture.get(), vertices, indices, clip, indexed);
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> fast = render(c.quads, c.clip, true);
        // Read before the plain frame is drawn, while the counter still describes the indexed one.
        // Had a quad fallen back to triangles, the comparison below would set SDL's path against
        // itself and prove nothing.
        EXPECT_EQ(renderer->Stats().blitQuads, static_cast<int>(c.quads.size())) << c.name;
        std::vector<std::uint8_t> plain = render(c.quads, c.clip, false);
        ASSERT_EQ(fast.size(), plain.size());
        float outline = 0;
        // The full perimeter, as the sides are twice the halves: the first case gives 4 * (30 +
        // 18) = 192. It serves as the number of pixels allowed to differ.
        for (const Quad& q : c.quads) outline += 4 * (q.halfW + q.halfH);
        int drawn = 0, apart = 0;
        for (std::size_t i = 0; i < plain.size(); i += 4) {
            drawn += plain[i] != 10 ? 1 : 0;
            int most = 0;
            for (std::size_t k = 0; k < 3; ++k) most = std::max(most, std::abs(fast[i + k] - plain[i + k]));
            // One texel step of 8 plus 2 levels for rounding. A pixel is counted once, by its
            // worst colour channel, so the total can be held against a length in pixels.
            apart += most > STEP + 2 ? 1 : 0;
        }
        EXPECT_GT(drawn, 400) << c.name;
        // A mistake in sampling would spread over the quad's inside and soon exceed one pixel for
        // each pixel of outline.
        EXPECT_LE(static_cast<float>(apart), outline) << c.name;
    }
}

TEST(NullRenderer, HasNoPixelsToSave) {
    NullRenderer renderer;
    EXPECT_FALSE(renderer.DrawsPixels());
    // Saving must report failure and also leave nothing on disk. A file of this name already in
    // the temporary directory would fail the last check too.
    EXPECT_FALSE(renderer.SavePng(std::filesystem::temp_directory_path() / "zk_never_written.png"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / "zk_never_written.png"));
}

}  // namespace
}  // namespace zk::gfx
