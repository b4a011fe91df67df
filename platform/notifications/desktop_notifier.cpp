/*
 * Shows one notification by a blocking D-Bus call to the desktop's notification service.
 * ShowOnDesktop opens a connection, lends it to Notify for the single call, then closes it, so
 * nothing is kept between notifications. A missing bus, a message that cannot be built and a call
 * without a good reply all end as false.
 */
#include "platform/notifications/desktop_notifier.h"

#include <dbus/dbus.h>

#include <cstdint>
#include <cstdlib>

#include "engine/core/log.h"

namespace zk::platform {
namespace {

// Bounds the wait for one reply, not for a batch: five due notifications against a service that
// hangs can hold the calling thread for about 10 seconds.
constexpr int REPLY_TIMEOUT_MS = 2000;
constexpr const char* APP_NAME = "Zipkart";

// The session bus named by the environment, registered; null when there is none. Private, so that no
// connection is shared with anything else in the process.
DBusConnection* OpenSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == '\0') return nullptr;  // no autolaunch: it would start a bus
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_connection_open_private(address, &error);
    // A connection opened by address has no name on the bus yet; it must register before it sends
    // other messages.
    if (bus != nullptr && !dbus_bus_register(bus, &error)) {
        // libdbus wants a private connection closed before its last reference is dropped; the
        // unref alone does not close it.
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
        bus = nullptr;
    }
    if (dbus_error_is_set(&error)) {
        log::Info("notifications: no session bus ({})", error.message);
        dbus_error_free(&error);
    }
    return bus;
}

bool Notify(DBusConnection* bus, const std::string& title, const std::string& body) {
    DBusMessage* call = dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "Notify");
    if (call == nullptr) return false;
    // The append calls take the address of a value, so each string needs a pointer variable of its
    // own.
    const char* appName = APP_NAME;
    const char* icon = "";
    const char* summary = title.c_str();
    const char* text = body.c_str();
    // Zero replaces no earlier notification; the -1 below leaves the expiry time to the
    // notification service.
    dbus_uint32_t replaces = 0;
    dbus_int32_t expire = -1;
    DBusMessageIter args;
    DBusMessageIter actions;
    DBusMessageIter hints;
    dbus_message_iter_init_append(call, &args);
    // Order and types must give the signature susssasa{sv}i that the service expects. The two
    // empty arrays still have to be opened and closed, and && stops at the first append that
    // fails.
    bool built = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appName) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text) &&
                 dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
                 dbus_message_iter_close_container(&args, &actions) &&
                 dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
                 dbus_message_iter_close_container(&args, &hints) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);
    bool shown = false;
    if (built) {
        DBusError error;
        dbus_error_init(&error);
        // Returns null on a timeout or an error reply, with the reason in `error`, so a reply that
        // is not null means the service took the call.
        DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, REPLY_TIMEOUT_MS, &error);
        if (reply != nullptr) {
            shown = true;
            dbus_message_unref(reply);
        }
        if (dbus_error_is_set(&error)) {
            log::Info("notifications: the desktop's notification service did not answer ({})", error.message);
            dbus_error_free(&error);
        }
    }
    dbus_message_unref(call);
    return shown;
}

}  // namespace

bool ShowOnDesktop(const std::string& title, const std::string& body) {
    // Only the firing thread calls this; one connection per notification keeps no state between them.
    DBusConnection* bus = OpenSessionBus();
    if (bus == nullptr) return false;
    const bool shown = Notify(bus, title, body);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return shown;
}

}  // namespace zk::platform
