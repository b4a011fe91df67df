#pragma once
// How the platform's ads appear over the game: a full-screen interstitial or rewarded video with its
// countdown, a skip after the network's minimum and a close at the end, and a banner at the bottom edge.
// Drawn by the platform's layer (engine/platform/present), not the game. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/ad_network_service.h"

namespace zk {

struct AdCreative {
    // The network that serves it, shown as the ad's badge.
    std::string network;
    std::string title;
    double seconds = 0;
    // Seconds before the player may skip a video or close an interstitial.
    double skipAfterSeconds = 0;
    // RGBA pixels, rows from the top; empty for an ad without a picture.
    int pictureWidth = 0;
    int pictureHeight = 0;
    std::vector<std::uint8_t> pictureRgba;
};

enum class AdViewEnd {
    // Run to its end and then closed.
    Completed,
    // Skipped or closed by the player before its end.
    Skipped,
    // Taken away unfinished (a scene change, Abort).
    Interrupted,
};

class AdPresenter {
  public:
    virtual ~AdPresenter() = default;
    // Shows a full-screen ad (interstitial or rewarded video); `clicked` each time the player taps it,
    // `done` once when it is gone. One at a time: an ad already showing ends Interrupted first.
    virtual void ShowFullScreen(AdFormat format, const AdCreative& creative, std::function<void()> clicked,
                                std::function<void(AdViewEnd)> done) = 0;
    // Ends the full-screen ad on screen as Interrupted (its network went away mid-show).
    virtual void Abort() = 0;
    virtual void ShowBanner(const AdCreative& creative, std::function<void()> clicked) = 0;
    virtual void HideBanner() = 0;
};

}  // namespace zk
