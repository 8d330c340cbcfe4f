#pragma once
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

// Whole-file replacement that never leaves a file half-written, for the
// settings and the files seeded into the user's folder.

// The file a write of `path` must replace: `path` itself, or, when it is a
// symbolic link (a settings file kept with the user's dotfiles), the file
// the chain of links ends at, so that the link stays a link. A link whose
// target does not exist names the file to create there. Absolute, with the
// folders' own links resolved, so that one file has one name. Nothing for a
// chain of links that never ends (a loop).
std::optional<std::string> FileToWrite(const std::string& path);

// Replaces `path` (not a link: see FileToWrite) by `bytes` through a
// temporary file beside it (".<name>.tmp<pid>-<n>"), flushed to disk before it
// is renamed over the old one, so a crash at any moment leaves either the old
// or the new file. The new file takes `mode` when given (else the usual mode
// of a new file, under the umask) and, where we may, the owner of `old` when
// given. False, with errno set and no temporary file
// left, when any step fails; `path` then stays as it was.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           std::optional<mode_t> mode, const struct stat* old = nullptr);
