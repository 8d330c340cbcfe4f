/*
 * Reads the web link from the settings file and falls back to the built-in address unless the text
 * passes IsWebAddress.
 */
#include "settings/VendorSite.h"

#include "settings/IniStore.h"
#include "state/Text.h"

bool IsWebAddress(std::string_view address) {
    auto startsWith = [&](std::string_view scheme) { return StartsWithIgnoringAsciiCase(address, scheme); };
    std::size_t hostStart = 0;
    if (startsWith("https://"))
        hostStart = 8;
    else if (startsWith("http://"))
        hostStart = 7;
    else
        return false;
    // Taken as unsigned, bytes from 0x80 up, as in UTF-8 text, do not turn negative and count as
    // blanks.
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7F)
            return false;
    // A host must follow the scheme.
    return hostStart < address.size() && address[hostStart] != '/' && address[hostStart] != '?' &&
           address[hostStart] != '#';
}

std::string ReadVendorSiteAddress(const std::string& configPath) {
    std::string address = ini::ReadString(configPath, "Web", "VendorSite", 259);
    return IsWebAddress(address) ? address : std::string(kDefaultVendorSiteAddress);
}
