#pragma once

#include <string>

namespace tk {

// Opens URLs and files with the user's default handlers. Only http, https and file URLs
// are opened; anything else is refused (and logged).
class Workspace {
public:
    static Workspace& sharedWorkspace();
    bool openURL(const std::string& url);
    bool openFile(const std::string& path);
};

// "file://" followed by the percent-encoded absolute path.
std::string fileURLWithPath(const std::string& path);

}  // namespace tk
