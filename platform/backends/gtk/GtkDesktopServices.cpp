// Notifications and the trash for scripts in a GTK host, through GIO: a notification is a
// call to the freedesktop notification service on the session bus (sent without waiting for
// the answer, so a missing service never stalls the host), and the trash is the freedesktop
// trash of g_file_trash.

#include <memory>

#include "platform/backends/gtk/GtkBackendPrivate.h"
#include "platform/foundation/DesktopServices.h"

namespace tk {

namespace {

class GioDesktopServices : public DesktopServices {
public:
    bool showNotification(const std::string& title, const std::string& body) override {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            log(std::string("No session bus for notifications: ") +
                (error ? error->message : "unknown"));
            g_clear_error(&error);
            return false;
        }
        const char* appName = g_get_application_name() ? g_get_application_name() : "";
        GVariantBuilder actions;
        g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        g_dbus_connection_call(
            bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
            "org.freedesktop.Notifications", "Notify",
            g_variant_new("(susssasa{sv}i)", appName, 0u, "",
                          title.empty() ? appName : title.c_str(), body.c_str(), &actions, &hints,
                          -1),
            nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
        g_object_unref(bus);
        return true;
    }

    bool moveToTrash(const std::string& path, std::string* reason) override {
        GFile* file = g_file_new_for_path(path.c_str());
        GError* error = nullptr;
        bool ok = g_file_trash(file, nullptr, &error);
        if (!ok && reason) {
            *reason = error ? error->message : "unknown error";
        }
        g_clear_error(&error);
        g_object_unref(file);
        return ok;
    }
};

}  // namespace

void installGioDesktopServices() {
    setDesktopServices(std::make_unique<GioDesktopServices>());
}

}  // namespace tk
