#include "platform/WaylandModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "settings/UserFiles.h"
#include "state/Log.h"

namespace {

constexpr const char* kModuleName = "vornel-wayland.so";

} // namespace

std::unique_ptr<ShortcutsInhibitor> LoadWaylandShortcutsInhibitor() {
    const std::filesystem::path dir(ExecutableDir());
    // The build puts the module beside the program; an installation in the
    // library folder beside the program's bin folder.
    std::string errors;
    for (const std::filesystem::path& path :
         {dir / kModuleName, dir / ".." / VORNEL_MODULE_SUBDIR / kModuleName}) {
        // Kept loaded for the program's life: the inhibitor's code is in it.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            errors += std::string("; ") + dlerror();
            continue;
        }
        using Create = ShortcutsInhibitor* (*)();
        if (auto create = reinterpret_cast<Create>(dlsym(module, "VornelCreateShortcutsInhibitor")))
            return std::unique_ptr<ShortcutsInhibitor>(create());
        errors += "; " + path.string() + " has no VornelCreateShortcutsInhibitor";
        dlclose(module);
    }
    LogWarning(LogTopic::Macros, "recording: the desktop's shortcuts cannot be held back, " +
                                     std::string(kModuleName) + " did not load" + errors);
    return nullptr;
}
