#pragma once
#include <string>

// Where the program's files live. A build folder or an unpacked folder holds
// everything beside the executable. Installed system-wide, the executable
// sits in <prefix>/bin and the data in <prefix>/share/vornel, which nobody
// writes, root included: then the files the program writes (the settings and
// the two user macro libraries) live in the user's configuration folder,
// copied from the installed ones on first start. Skins, constant macros and
// the default libraries are only read and stay where they are installed.

// The files the program writes, by name.
inline constexpr const char* kUserFileNames[] = {"config.ini", "Macro_EN.dat", "Macro_CN.dat"};

// The folder of the program's data for an executable in `exeDir`: `exeDir`
// itself when it holds the skins, else <exeDir>/../share/vornel when that
// does, else `exeDir`.
std::string FindDataDir(const std::string& exeDir);

// Whether the executable in `exeDir` runs installed (its data in
// <prefix>/share/vornel) rather than from a build or unpacked folder.
bool RunsInstalled(const std::string& exeDir);

// The folder of the running executable, from the system (no Qt needed);
// empty when the system does not say.
std::string ExecutableDir();

struct UserFolder {
    std::string dir;       // where the program reads and writes its user files
    bool readOnly = false; // nothing the user changes can be saved
    std::string reason;    // why, when read-only: for the user and the log
};

// The folder of the files the program writes. Not installed: `dataDir`, read-
// only when the folder may not be written. Installed: <configHome>/vornel,
// made (mode 0700: the libraries hold recorded keystrokes) when missing, and
// seeded with each user file it lacks, or holds empty because an earlier
// seeding was cut short, from `dataDir`; a file the user has is never
// replaced nor its mode changed. Each file is seeded whole or not at all.
// When that folder cannot be made, written or seeded, the installed files
// in `dataDir`, read-only.
UserFolder ChooseUserDir(const std::string& dataDir, bool installed, const std::string& configHome);
