/*
 * Takes the name from the link to the running executable, so renaming the binary renames the
 * captions; an unreadable link gives "vornel".
 */
#include "state/ApplicationName.h"

#include <filesystem>

std::string ApplicationName() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("vornel") : exe.stem().string();
}
