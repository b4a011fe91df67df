// audiogen: writes the game's sound clips and its race music into a folder. The build runs it to fill the
// game's audio folder in the build tree; the output is the same bytes on every run.

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/audiogen/recipes.h"

// Returns 0 when the clips are written or listed, 1 when the folder or a file cannot be written,
// and 2 for an unknown clip name; the argument parser returns its own codes.
int main(int argc, char** argv) {
    CLI::App app{"Synthesises the game's sound clips and music as 16-bit WAV files"};
    std::string outDir = "audio";
    std::string only;
    bool clipsOnly = false;
    bool list = false;
    bool hashes = false;
    app.add_option("--out", outDir, "folder to write into (created if missing)");
    app.add_option("--only", only, "write only this clip (file name, e.g. boost.wav or music_arena3.wav)");
    app.add_flag("--clips", clipsOnly, "write only the short clips, not the music");
    app.add_flag("--list", list, "list the clips and what they are for, write nothing");
    app.add_flag("--hashes", hashes, "print each written file's name and hash, in the format of the hash list");
    // This macro returns from `main` on bad arguments and also after printing the help.
    CLI11_PARSE(app, argc, argv);

    using zk::audiogen::ClipRecipe;
    // Handled before the folder is created, so listing leaves the disk untouched.
    if (list) {
        for (const ClipRecipe& clip : zk::audiogen::GameClips()) {
            std::printf("%-18s %s%s\n", clip.fileName.c_str(), clip.purpose.c_str(),
                        clip.seamlessLoop ? " [loop]" : "");
        }
        return 0;
    }
    // Checked up front, since the loop below would otherwise skip every clip and report success
    // for a misspelt name.
    if (!only.empty() && zk::audiogen::FindClip(only) == nullptr) {
        std::fprintf(stderr, "audiogen: no clip named %s (see --list)\n", only.c_str());
        return 2;
    }
    std::error_code ec;
    // An existing folder is not an error, so repeated runs pass here.
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "audiogen: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
        return 1;
    }
    for (const ClipRecipe& clip : zk::audiogen::GameClips()) {
        // The two filters combine: a clip must pass both to be rendered. The first failure ends
        // the run, and clips already renamed stay in place.
        if (!only.empty() && clip.fileName != only) continue;
        if (clipsOnly && zk::audiogen::IsMusic(clip)) continue;
        std::vector<std::uint8_t> bytes = zk::audiogen::RenderWav(clip);
        std::filesystem::path path = std::filesystem::path(outDir) / clip.fileName;
        // Written beside and renamed, so an interrupted build never leaves half a clip for the game.
        std::filesystem::path partial = path;
        partial += ".part";
        {
            // The inner scope closes the stream before the rename below.
            std::ofstream file(partial, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!file) {
                std::fprintf(stderr, "audiogen: cannot write %s\n", partial.c_str());
                return 1;
            }
        }
        // Both names are in the same folder, and a clip from an earlier run is replaced.
        std::filesystem::rename(partial, path, ec);
        if (ec) {
            std::fprintf(stderr, "audiogen: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
            return 1;
        }
        if (hashes) {
            // Padded to 16 hex digits, so the hash column has a fixed width.
            std::printf("%s %016" PRIx64 "\n", clip.fileName.c_str(), zk::audiogen::HashBytes(bytes));
        } else {
            std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
        }
    }
    return 0;
}
