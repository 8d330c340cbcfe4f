#pragma once
#include <string>

// Where the program's files live. A build folder or an unpacked folder holds
// everything beside the executable. Installed system-wide, the executable
// sits in <prefix>/bin and the data in <prefix>/share/vornel, which the user
// may not write: then the files the program writes (the settings and the two
// user macro libraries) live in the user's configuration folder, copied from
// the installed ones on first start. Skins, constant macros and the default
// libraries are only read and stay where they are installed.

// The files the program writes, by name.
inline constexpr const char* kUserFileNames[] = {"config.ini", "Macro_EN.dat", "Macro_CN.dat"};

// The folder of the program's data for an executable in `exeDir`: `exeDir`
// itself when it holds the skins, else <exeDir>/../share/vornel when that
// does, else `exeDir`.
std::string FindDataDir(const std::string& exeDir);

// The folder of the running executable, from the system (no Qt needed);
// empty when the system does not say.
std::string ExecutableDir();

// The folder of the files the program writes: `dataDir` when the user may
// write it and its files; otherwise <configHome>/vornel, made when missing
// and seeded with each user file it lacks from `dataDir` (an existing file
// is never replaced).
std::string ChooseUserDir(const std::string& dataDir, const std::string& configHome);
