#pragma once
// What the game's analytics channels and zipkart-platform's collector agree on: the channels' names in the
// collector's paths and files, the limits of one event and one batch, and the names of the dependency
// check's statuses. The game keeps its events within these limits before it queues them, so a batch it
// sends is never refused as malformed.

#include <array>
#include <cstddef>
#include <string_view>

namespace zk::analytics {

// The collector's channels, as they appear in its paths ("/analytics/<channel>/events") and folders.
inline constexpr std::array<std::string_view, 4> CHANNEL_NAMES = {"engine", "firebase", "crashreporter", "social"};

// An event's name, a parameter's key and a short text (session, currency): at most this many bytes.
inline constexpr std::size_t MAX_NAME_BYTES = 100;
// A text parameter or a breadcrumb line.
inline constexpr std::size_t MAX_TEXT_BYTES = 1024;
inline constexpr std::size_t MAX_PARAMETERS = 25;
// Events in one batch; with the limits above a batch stays well under the platform's 64 KiB body limit.
inline constexpr std::size_t MAX_BATCH_EVENTS = 40;

// The dependency check's answer: 0 is available; the others say why not.
inline constexpr int DEPENDENCIES_AVAILABLE = 0;
inline constexpr int DEPENDENCIES_MISSING = 1;
inline constexpr int DEPENDENCIES_DISABLED = 2;
inline constexpr int DEPENDENCIES_UNAVAILABLE_OTHER = 3;

constexpr std::string_view DependencyStatusName(int status) {
    switch (status) {
        case DEPENDENCIES_AVAILABLE:
            return "Available";
        case DEPENDENCIES_MISSING:
            return "UnavailableMissing";
        case DEPENDENCIES_DISABLED:
            return "UnavailableDisabled";
        default:
            return "UnavailableOther";
    }
}

}  // namespace zk::analytics
