#pragma once
// The UI gallery scene: the presentation layer's widgets and a few world sprites on one screen, so a
// screenshot shows what the layer can do. Needs a PresentSystem on the engine.

#include <filesystem>

namespace zk {

class Engine;

// Builds the gallery's objects in the current scene (register it as a scene builder or call it once).
void BuildUiGallery(Engine& engine);

// Runs the gallery: `frames` frames (0 = until the window closes) and, when `screenshot` is not empty,
// writes the last one there. Returns the process exit code (non-zero when the screenshot failed).
int RunUiGallery(Engine& engine, int frames, const std::filesystem::path& screenshot);

struct UiGalleryOptions {
    bool headless = false;             // no window; with a screenshot, drawn offscreen
    std::filesystem::path screenshot;  // PNG of the last frame, when not empty
    int frames = 0;                    // 0: until the window closes (30 when a screenshot is asked for)
    float renderScale = 1;             // share of the window's pixels drawn, 0.1 to 1
};

// Makes an engine with a presentation system as `options` say and runs the gallery on it; the whole
// program for `zipkart --ui-gallery` and `zipkart-ui-gallery`. Returns the process exit code.
int RunUiGalleryApp(UiGalleryOptions options);

}  // namespace zk
