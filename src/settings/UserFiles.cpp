#include "settings/UserFiles.h"

#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool Writable(const fs::path& p) {
    return ::access(p.c_str(), W_OK) == 0;
}

// The folder and every user file in it that exists may be written.
bool UserMayWriteIn(const fs::path& dir) {
    if (!Writable(dir))
        return false;
    std::error_code ec;
    for (const char* name : kUserFileNames)
        if (fs::exists(dir / name, ec) && !Writable(dir / name))
            return false;
    return true;
}

} // namespace

std::string FindDataDir(const std::string& exeDir) {
    std::error_code ec;
    if (fs::is_directory(fs::path(exeDir) / "skins", ec))
        return exeDir;
    const fs::path installed = (fs::path(exeDir) / ".." / "share" / "vornel").lexically_normal();
    if (fs::is_directory(installed / "skins", ec))
        return installed.string();
    return exeDir;
}

std::string ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string ChooseUserDir(const std::string& dataDir, const std::string& configHome) {
    if (UserMayWriteIn(dataDir) || configHome.empty())
        return dataDir;
    const fs::path dir = fs::path(configHome) / "vornel";
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (const char* name : kUserFileNames) {
        // copy_file with skip_existing never replaces what the user has.
        fs::copy_file(fs::path(dataDir) / name, dir / name, fs::copy_options::skip_existing, ec);
        // An installed file is read-only for the user; the copy is theirs to write.
        fs::permissions(dir / name, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, ec);
    }
    return dir.string();
}
