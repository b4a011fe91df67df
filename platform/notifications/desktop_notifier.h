#pragma once
// Shows a notification on the player's desktop through its notification service
// (org.freedesktop.Notifications on the session bus), where a session bus answers; says so when none does,
// so the caller can record the notification in its log instead. Never starts a bus of its own.

#include <string>

namespace zk::platform {

// True when the desktop's notification service took the notification.
bool ShowOnDesktop(const std::string& title, const std::string& body);

}  // namespace zk::platform
