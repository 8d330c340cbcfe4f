/*
 * Finds the data folder and settles on the folder where user files are read and written.
 * ChooseUserDir either takes the data folder itself or, for an installed program, makes a private
 * folder and passes each user file name to Seed, which copies the file when it is missing or
 * empty. The helpers report failure as text and success as an empty string; the first failure
 * sends the caller back to the data folder, marked read-only with that text.
 */
#include "settings/UserFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "settings/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

std::string Reason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

UserFolder ReadOnly(const std::string& dataDir, std::string reason) {
    return {dataDir, true, std::move(reason)};
}

std::optional<std::string> ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end sets only eof and fail; bad means a read error, and a partial copy must not
    // be used as a seed.
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// The folder itself, made private when we make it. Empty on success, else why not.
std::string MakeFolder(const fs::path& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? std::string() : dir.string() + " is not a folder";
    std::error_code ec;
    // An error here is not checked because the mkdir below then fails for lack of a parent and
    // gives the reason.
    if (dir.has_parent_path())
        fs::create_directories(dir.parent_path(), ec);
    // EEXIST counts as success: another start of the program may have made the folder since the
    // stat above.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return Reason("cannot make " + dir.string(), errno);
    return {};
}

// Seeds `name` in `dir` from `dataDir` unless the user has it: missing, or
// left empty by a seeding cut short. Empty on success, else why not.
std::string Seed(const fs::path& dataDir, const fs::path& dir, const char* name) {
    // Links are resolved first, so the check and the replacement below act on the same path.
    const std::optional<std::string> target = FileToWrite((dir / name).string());
    if (!target)
        return (dir / name).string() + ": its symbolic links never end at a file";
    struct stat st {};
    const bool exists = ::stat(target->c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || st.st_size > 0))
        return {}; // the user's
    const std::optional<std::string> bytes = ReadWhole(dataDir / name);
    if (!bytes)
        return Reason("cannot read " + (dataDir / name).string(), errno);
    // Both files are empty, so replacing one with the other would change nothing.
    if (exists && bytes->empty())
        return {};
    // A repaired file keeps the mode it had; a fresh copy of an installed
    // file, read-only there, becomes the user's to write.
    const mode_t mode = exists ? st.st_mode : (S_IRUSR | S_IWUSR);
    if (!ReplaceFileAtomically(*target, *bytes, mode, exists ? &st : nullptr))
        return Reason("cannot write " + *target, errno);
    return {};
}

} // namespace

std::string FindDataDir(const std::string& exeDir) {
    std::error_code ec;
    if (fs::is_directory(fs::path(exeDir) / "skins", ec))
        return exeDir;
    // Normalising works on the text alone: /opt/x/bin gives /opt/x/share/vornel.
    const fs::path installed = (fs::path(exeDir) / ".." / "share" / "vornel").lexically_normal();
    if (fs::is_directory(installed / "skins", ec))
        return installed.string();
    return exeDir;
}

bool RunsInstalled(const std::string& exeDir) {
    // FindDataDir hands back exeDir unchanged when it finds no skins at all, so that case counts
    // as not installed.
    return FindDataDir(exeDir) != exeDir;
}

std::string ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

UserFolder ChooseUserDir(const std::string& dataDir, bool installed,
                         const std::string& configHome) {
    if (!installed) {
        if (::access(dataDir.c_str(), W_OK) != 0)
            return ReadOnly(dataDir, Reason("cannot write in " + dataDir, errno));
        return {dataDir, false, {}};
    }
    if (configHome.empty())
        return ReadOnly(dataDir, "no configuration folder is known (HOME is not set)");
    const fs::path dir = fs::path(configHome) / "vornel";
    if (std::string problem = MakeFolder(dir); !problem.empty())
        return ReadOnly(dataDir, problem);
    // Write permission alone is not enough: without search permission the files inside the folder
    // cannot be reached.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return ReadOnly(dataDir, Reason("cannot write in " + dir.string(), errno));
    // A failure part way leaves the files already seeded in place; the next start finds them
    // non-empty and skips them.
    for (const char* name : kUserFileNames)
        if (std::string problem = Seed(dataDir, dir, name); !problem.empty())
            return ReadOnly(dataDir, problem);
    return {dir.string(), false, {}};
}
