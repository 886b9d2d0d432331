#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tk {

// What scripts ask of the desktop beyond the host: notifications and the trash. The GTK
// backend installs the real services (GIO); without one, a recorder stands in, so the
// headless world and tests see every request.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    // Shows a desktop notification; answers whether it was handed on.
    virtual bool showNotification(const std::string& title, const std::string& body) = 0;
    // Moves the file or folder to the user's trash; on failure answers false with the reason.
    virtual bool moveToTrash(const std::string& path, std::string* error) = 0;
};

// Remembers requests and answers success (or the failure it was told to give).
class RecordingDesktopServices : public DesktopServices {
public:
    struct Notification {
        std::string title;
        std::string body;
    };
    bool showNotification(const std::string& title, const std::string& body) override {
        notifications.push_back({title, body});
        return true;
    }
    bool moveToTrash(const std::string& path, std::string* error) override {
        trashed.push_back(path);
        if (!trashError.empty() && error) {
            *error = trashError;
        }
        return trashError.empty();
    }
    std::vector<Notification> notifications;
    std::vector<std::string> trashed;
    std::string trashError;  // set to make trashing fail
};

DesktopServices& desktopServices();
// Installs the services (null: a fresh recorder); answers the installed ones.
DesktopServices& setDesktopServices(std::unique_ptr<DesktopServices> services);

}  // namespace tk
