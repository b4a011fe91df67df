// The zipkart executable: the command line (game/automation/command_line.h) and the UI gallery.

#include <optional>
#include <utility>

#include "game/automation/command_line.h"
#include "tools/ui_gallery/gallery.h"

// A value from ParseCommandLine is already the exit status and ends the program before anything
// runs; without one, the filled line selects the gallery or the ordinary run.
int main(int argc, char** argv) {
    zk::CommandLine line;
    if (std::optional<int> status = zk::ParseCommandLine(argc, argv, line)) return *status;
    if (line.run == zk::CommandLine::Run::UiGallery) {
        zk::UiGalleryOptions gallery;
        gallery.headless = line.headless;
        gallery.screenshot = line.screenshot;
        return zk::RunUiGalleryApp(gallery);
    }
    return zk::RunCommandLine(std::move(line));
}
