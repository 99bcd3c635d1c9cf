// Registering the program with the desktop of this user, as --register asks: a desktop entry
// that starts this very program file, the MIME types of maps and layers, and the icons, in the
// user's XDG data folder; the desktop's caches are brought up to date where their tools exist.
#pragma once

#include <string>

struct DesktopRegistration {
    bool ok = false;
    std::string report; // what was written, or why not
};

// dataHome: the user's data folder ($XDG_DATA_HOME); program: the absolute program path.
DesktopRegistration RegisterDesktopIntegration(const std::string& dataHome, const std::string& program);

// The Exec value of a desktop entry for the program, quoted as desktop entries require.
std::string DesktopExecValue(const std::string& program);
