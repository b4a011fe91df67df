// audiogen: writes the game's sound clips into a folder (by default assets/audio/ of the checkout).
// The output is the same bytes on every run; tests compare it with the committed files.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/audiogen/recipes.h"

// Exits with 0 on success, 1 when the folder or a clip cannot be written, and 2 for an unknown
// clip name.
int main(int argc, char** argv) {
    CLI::App app{"Synthesises the game's sound clips as 16-bit mono WAV files"};
    std::string outDir = "assets/audio";
    std::string only;
    bool list = false;
    app.add_option("--out", outDir, "folder to write the clips into (created if missing)");
    app.add_option("--only", only, "write only this clip (file name, e.g. boost.wav)");
    app.add_flag("--list", list, "list the clips and what they are for, write nothing");
    // This macro returns from main on a parse error or --help, so nothing below runs then.
    CLI11_PARSE(app, argc, argv);

    using zk::audiogen::ClipRecipe;
    if (list) {
        for (const ClipRecipe& clip : zk::audiogen::GameClips()) {
            // printf needs terminated strings, which a string_view does not promise, hence the
            // temporary copies.
            std::printf("%-18s %s%s\n", std::string(clip.fileName).c_str(), std::string(clip.purpose).c_str(),
                        clip.seamlessLoop ? " [loop]" : "");
        }
        return 0;
    }
    // Checked before the folder is created, so a mistyped name leaves nothing on disk.
    if (!only.empty() && zk::audiogen::FindClip(only) == nullptr) {
        std::fprintf(stderr, "audiogen: no clip named %s (see --list)\n", only.c_str());
        return 2;
    }
    std::error_code ec;
    // With an error code this reports failure instead of throwing, and a folder that already
    // exists is no error.
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "audiogen: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
        return 1;
    }
    for (const ClipRecipe& clip : zk::audiogen::GameClips()) {
        if (!only.empty() && clip.fileName != only) continue;
        std::vector<std::uint8_t> bytes = zk::audiogen::RenderWav(clip);
        std::filesystem::path path = std::filesystem::path(outDir) / clip.fileName;
        // Binary mode stops newline translation from altering the samples.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Catches a failed open too, since writing to an unopened stream sets its error state.
        // Clips written earlier stay on disk.
        if (!file) {
            std::fprintf(stderr, "audiogen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
    }
    return 0;
}
