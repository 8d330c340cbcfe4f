#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

// INI files under the classic private-profile rules: section and key names
// match without regard to case, blanks around values are dropped, a missing
// file/section/key reads as empty, a write replaces a value in place or adds
// the key/section, and nothing is ever deleted. Every write replaces the file
// atomically and keeps every byte it does not change; all accesses to one file
// are serialised across threads. Text in and out is UTF-8.
//
// The details this store settles for itself:
// - A line is "[name]" (a section header; text after "]" is ignored),
//   "key=value" (an entry; the first "=" splits), ";..." (a comment), blank,
//   or anything else (kept, never matched). Entries above the first header
//   belong to no section. Blanks are spaces, tabs and stray carriage returns;
//   carriage returns at the end of a line belong to its line ending.
// - As on Windows, a read drops one pair of matching quotes (both ' or both ")
//   around a value, before the cut to the limit. A write replaces the value
//   with its quotes.
// - Duplicates: the first section of a name and the first key of a name in
//   it win, for reads and for writes; later duplicates are kept untouched.
// - A new key goes right after the last entry of its section, so blank and
//   comment lines that end the section stay below it. A new section goes at
//   the end of the file, after one blank line unless the file already ends
//   with one. A new line takes the file's line ending (that of its first
//   line; LF when the file has none) and a last line without a line ending
//   gets one first (only the LF when it ends with a bare CR).
// - Files are read as UTF-8 (with or without BOM) or UTF-16LE with BOM; a
//   write keeps the file's encoding and BOM. New files are UTF-8 without BOM.
//   A file in another encoding of wider units (UTF-16BE, UTF-32, UTF-16
//   without BOM) reads as empty and is never written: the write returns false.
// - Limits count characters (code points), so a value is never cut inside a
//   character.
// - A write through a symbolic link replaces the file the link points to,
//   the link stays; a link to a file that does not exist yet creates it there
//   (when its folder exists) and a loop of links is not written.
//   A writer killed between making its temporary file (".<name>.tmp<pid>-<n>"
//   beside the file) and renaming it leaves that temporary file behind; the
//   settings file itself is always whole.
// - A file that exists but is not writable (no write permission for us, or
//   no write bit at all, which is honoured even for root), a missing folder
//   or a folder where no temporary file can be made: the write returns false
//   and the file stays as it was.
// - Anything at the path but a regular file (a folder, a FIFO, a device)
//   reads as empty and is not written; opening it never blocks.
namespace ini {

// The value cut to `limit` characters (the read buffer's size minus one).
std::string ReadString(const std::string& file, std::string_view section, std::string_view key,
                       std::size_t limit);

// The value read with the C library's string-to-integer rules (after the cut).
int32_t ReadInt(const std::string& file, std::string_view section, std::string_view key,
                std::size_t limit);

// Writes one value. Returns false when the file could not be written; callers
// that follow the "failed writes are ignored" rule simply drop the result.
// Also false, without touching the file, for a name or value that cannot be
// stored on one line (an empty key, a line break, "=" in a key, "]" in a section).
bool WriteString(const std::string& file, std::string_view section, std::string_view key,
                 std::string_view value);

bool WriteInt(const std::string& file, std::string_view section, std::string_view key,
              int32_t value);

// From now on no write replaces a file in `folder` or below it (they return
// false): the installed program's own files, the seed of every user's, which
// not even root may change. For the rest of the process.
void NeverWriteIn(const std::string& folder);

struct KeyValue {
    std::string key;
    std::string value;
};

// Several writes into one section, applied in order with the rules of
// WriteString, stored by a single replacement of the file. Nothing is written
// when any entry is invalid.
bool WriteStrings(const std::string& file, std::string_view section,
                  std::span<const KeyValue> entries);

// The file after the writes, as bytes; what WriteStrings stores. Entries must
// be valid. Nothing (nullopt) for a file in an encoding that is never written.
std::optional<std::string> ApplyWrites(std::string_view fileBytes, std::string_view section,
                                       std::span<const KeyValue> entries);

// The C library's string-to-integer conversion (leading white space, optional
// sign, digits up to the first non-digit; 0 without digits), clamped to int32.
int32_t ParseInt(std::string_view text);

// One read of a file for many lookups (layouts, libraries, a whole profile).
// It holds the file as it was when loaded. Not for sharing between threads.
class Snapshot {
public:
    static Snapshot Load(const std::string& file);
    static Snapshot FromBytes(std::string bytes);

    std::string ReadString(std::string_view section, std::string_view key, std::size_t limit);
    int32_t ReadInt(std::string_view section, std::string_view key, std::size_t limit);
    // The file holds a section of this name (false for a file that could
    // not be read).
    bool HasSection(std::string_view section);

private:
    // Where the first section of that name starts its body (npos: absent).
    std::size_t SectionBody(std::string_view section);

    std::string narrow_;   // UTF-8 text without BOM
    std::u16string wide_;  // UTF-16 text without BOM
    bool isWide_ = false;
    // Folded section name -> where its first section's body starts (npos: absent).
    std::unordered_map<std::string, std::size_t> sections_;
    struct ValueSpan {
        std::size_t begin = 0, end = 0; // the trimmed value, as offsets into the text
    };
    using KeyIndex = std::unordered_map<std::string, ValueSpan>;
    // Section body start -> its keys, folded (the first of equal keys wins),
    // made on the first lookup in that section so a layout's hundreds of
    // lookups read the section once.
    std::unordered_map<std::size_t, KeyIndex> keys_;
};

} // namespace ini
