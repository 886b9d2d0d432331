#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tk {

// Running one fixed tool with administrator rights. The real elevation asks polkit through
// pkexec, which shows the desktop's password prompt and runs the tool as root; it waits for
// the tool to end so that the caller can tell the user what happened. Without an installed
// elevation a recorder stands in, so the headless world and tests see every request and
// nothing ever runs as root.
//
// The tool is named by an absolute path that only root can write (see the caller's check):
// then nobody can put another file there between the check and the run.
class Elevation {
public:
    virtual ~Elevation() = default;
    // Runs the tool as root without arguments; answers whether it ran and ended with status 0,
    // otherwise false with the reason.
    virtual bool runAsAdministrator(const std::string& tool, std::string* error) = 0;
};

// Remembers requests and answers success (or the failure it was told to give).
class RecordingElevation : public Elevation {
public:
    bool runAsAdministrator(const std::string& tool, std::string* error) override {
        ran.push_back(tool);
        if (!failure.empty() && error) {
            *error = failure;
        }
        return failure.empty();
    }
    std::vector<std::string> ran;
    std::string failure;  // set to make the run fail
};

// pkexec: status 126 means the user dismissed the prompt, 127 that they were not allowed.
class PkexecElevation : public Elevation {
public:
    bool runAsAdministrator(const std::string& tool, std::string* error) override;
};

Elevation& elevation();
// Installs the elevation (null: a fresh recorder); answers the installed one.
Elevation& setElevation(std::unique_ptr<Elevation> elevation);

}  // namespace tk
