// zipkart-ui-gallery: the presentation layer's widgets on one screen.
//   zipkart-ui-gallery                        a window (until closed)
//   zipkart-ui-gallery --headless --screenshot gallery.png
//   zipkart-ui-gallery --render-scale 0.75     a phone's lower render resolution, stretched
#include <CLI/CLI.hpp>

#include "tools/ui_gallery/gallery.h"

int main(int argc, char** argv) {
    CLI::App app{"Zipkart UI gallery"};
    zk::UiGalleryOptions options;
    std::string screenshot;
    app.add_flag("--headless", options.headless, "Run without a window (with --screenshot: draw offscreen)");
    app.add_option("--screenshot", screenshot, "Write the last frame to this PNG file");
    app.add_option("--frames", options.frames, "Frames to run (default: until closed; 30 with --screenshot)");
    app.add_option("--render-scale", options.renderScale, "Share of the window's pixels drawn (0.1 to 1)")
        ->check(CLI::Range(0.1f, 1.0f));
    CLI11_PARSE(app, argc, argv);
    options.screenshot = screenshot;
    return zk::RunUiGalleryApp(options);
}
