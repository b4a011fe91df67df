/*
 * Refuses to save a picture: logs the requested path as a warning and returns false.
 */
#include "engine/present/gfx/null_renderer.h"

#include "engine/core/log.h"

namespace zk::gfx {

bool NullRenderer::SavePng(const std::filesystem::path& file) {
    log::Warning("present: the null renderer has no pixels to write to {}", file.string());
    return false;
}

}  // namespace zk::gfx
