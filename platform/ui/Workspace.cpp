#include "platform/ui/Workspace.h"

#include <filesystem>

#include "platform/foundation/Log.h"
#include "platform/ui/Backend.h"

namespace tk {

namespace {
// ASCII only, whatever the host's locale says about other bytes.
bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The scheme of a URL in lower case, or "" when the text does not start with one.
std::string schemeOf(const std::string& url) {
    std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 ||
        !isAsciiAlnum(static_cast<unsigned char>(url[0])) || (url[0] >= '0' && url[0] <= '9')) {
        return "";
    }
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!isAsciiAlnum(c) && c != '+' && c != '-' && c != '.') {
            return "";
        }
        scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return scheme;
}

bool hasControlOrSpace(const std::string& url) {
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) {
            return true;
        }
    }
    return false;
}
}  // namespace

Workspace& Workspace::sharedWorkspace() {
    static Workspace workspace;
    return workspace;
}

bool Workspace::openURL(const std::string& url) {
    std::string scheme = schemeOf(url);
    // Only web pages and files are handed on: a URL of any other scheme could start an
    // arbitrary handler, and a URL with spaces or control characters is not one.
    bool allowed = (scheme == "http" || scheme == "https" || scheme == "file") &&
                   url.size() > scheme.size() + 1 && !hasControlOrSpace(url);
    if (!allowed) {
        log("Refused to open URL '" + url + "'");
        return false;
    }
    return backend().openURL(url);
}

bool Workspace::openFile(const std::string& path) {
    if (path.empty()) {
        log("Refused to open an empty path");
        return false;
    }
    return openURL(fileURLWithPath(path));
}

std::string fileURLWithPath(const std::string& path) {
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        std::error_code error;
        auto full = std::filesystem::absolute(path, error);
        if (!error) {
            absolute = full.string();
        }
    }
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : absolute) {
        // Unreserved characters, the path separator and the sub-delimiters that are safe in
        // a path stay; everything else (space, '%', '?', '#', non-ASCII bytes) is escaped.
        if (isAsciiAlnum(c) || std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) !=
                                   std::string_view::npos) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0x0F];
        }
    }
    return url;
}

}  // namespace tk
