// zipkart-ui-gallery: the presentation layer's widgets on one screen.
//   zipkart-ui-gallery                        a window (until closed)
//   zipkart-ui-gallery --headless --screenshot gallery.png
//   zipkart-ui-gallery --render-scale 0.75     a phone's lower render resolution, stretched
#include <CLI/CLI.hpp>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/present/present_system.h"
#include "tools/ui_gallery/gallery.h"

int main(int argc, char** argv) {
    CLI::App app{"Zipkart UI gallery"};
    bool headless = false;
    std::string screenshot;
    int frames = 0;
    float renderScale = 1;
    app.add_flag("--headless", headless, "Run without a window (with --screenshot: draw offscreen)");
    app.add_option("--screenshot", screenshot, "Write the last frame to this PNG file");
    app.add_option("--frames", frames, "Frames to run (default: until closed; 30 with --screenshot)");
    app.add_option("--render-scale", renderScale, "Share of the window's pixels drawn (0.1 to 1)")
        ->check(CLI::Range(0.1f, 1.0f));
    CLI11_PARSE(app, argc, argv);
    if (!screenshot.empty() && frames <= 0) {
        frames = 30;
    }
    zk::PresentSettings settings;
    settings.mode = zk::ChoosePresentMode(headless, !screenshot.empty());
    settings.window.title = "Zipkart UI gallery";
    settings.resolutionScale = renderScale;
    // Frames counted for a screenshot run on the test clock, so the picture is the same every time.
    zk::TestClock testClock;
    std::unique_ptr<zk::Engine> engine =
        frames > 0 ? std::make_unique<zk::Engine>(testClock) : std::make_unique<zk::Engine>();
    engine->AddSystem<zk::PresentSystem>(settings);
    return zk::RunUiGallery(*engine, frames, screenshot);
}
