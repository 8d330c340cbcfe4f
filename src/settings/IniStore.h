#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// INI files under the classic private-profile rules: section and key names
// match without regard to case, blanks around values are dropped, a missing
// file/section/key reads as empty, a write replaces a value in place or adds
// the key/section, and nothing is ever deleted. Every write replaces the file
// atomically and keeps every byte it does not change; all accesses to one file
// are serialised across threads. Text in and out is UTF-8.
namespace ini {

// The value cut to `limit` characters (the read buffer's size minus one).
std::string ReadString(const std::string& file, std::string_view section, std::string_view key,
                       std::size_t limit);

// The value read with the C library's string-to-integer rules (after the cut).
int32_t ReadInt(const std::string& file, std::string_view section, std::string_view key,
                std::size_t limit);

// Writes one value. Returns false when the file could not be written; callers
// that follow the "failed writes are ignored" rule simply drop the result.
bool WriteString(const std::string& file, std::string_view section, std::string_view key,
                 std::string_view value);

bool WriteInt(const std::string& file, std::string_view section, std::string_view key,
              int32_t value);

} // namespace ini
