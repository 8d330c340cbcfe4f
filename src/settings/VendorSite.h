#pragma once
#include <string>
#include <string_view>

// Where the main window's web-link entry leads unless config.ini names
// another http or https address under [Web] VendorSite.
inline constexpr const char* kDefaultVendorSiteAddress = "https://vornel.example/";

// Whether `address` may be handed to the desktop to open: an http or https
// URL with a host and without blanks or control characters.
bool IsWebAddress(std::string_view address);

// The web link's address: [Web] VendorSite of the settings file when it is
// a web address, kDefaultVendorSiteAddress otherwise.
std::string ReadVendorSiteAddress(const std::string& configPath);
