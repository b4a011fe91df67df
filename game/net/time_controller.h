#pragma once
// Server time on the device: the offset between the backend's clock and the device's, learnt from the login
// and gift answers, so that timers stated in server time count down correctly on a device whose clock is
// wrong. Not stored: every run starts with offset 0 until the first server time arrives.
//
// Timestamps are whole Unix seconds (UTC). Main thread only.

#include <functional>
#include <string>

namespace zk {

class TimeController {
  public:
    using UtcSource = std::function<int()>;

    // `deviceUtc` gives the device's UTC time in whole seconds (the system clock unless a test injects one).
    explicit TimeController(UtcSource deviceUtc = SystemUtcSeconds);

    int GetClientUTCTimestamp() const { return _deviceUtc(); }
    // Learns the offset: serverTime minus the device time now.
    void SetServerTimestamp(int serverTime);
    int GetServerUTCTimestamp() const { return GetClientUTCTimestamp() + _serverDeltaTimestamp; }
    int ServerDelta() const { return _serverDeltaTimestamp; }

    // A duration in seconds as short text: "2 days", "1 day", "1h 1m 5s ", "1h 1m ", "3h", "1m 1s ", "1m", "5s ".
    // The trailing blank of some forms is part of the text. Negative durations fall to the seconds form.
    static std::string GetPrettyTimeText(int timeStamp, bool withSec);

    static int SystemUtcSeconds();

  private:
    UtcSource _deviceUtc;
    int _serverDeltaTimestamp = 0;
};

}  // namespace zk
