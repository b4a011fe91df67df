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

}  // namespace zk
