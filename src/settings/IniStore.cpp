#include "settings/IniStore.h"

#include "settings/AtomicFile.h"

#include "state/Log.h"
#include "state/Utf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <set>

namespace ini {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// ---------------------------------------------------------------- text rules
// The parser works on UTF-8 bytes (char) or on UTF-16 code units (char16_t);
// only ASCII matters to the syntax, so both go through the same templates.

template <class C>
using View = std::basic_string_view<C>;

template <class C>
constexpr bool IsBlank(C c) {
    return c == C(' ') || c == C('\t') || c == C('\r');
}

template <class C>
constexpr C Fold(C c) {
    return c >= C('A') && c <= C('Z') ? C(c + ('a' - 'A')) : c;
}

template <class C>
View<C> Trim(View<C> s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

template <class C>
bool SameName(View<C> a, View<C> b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

enum class Kind { Blank, Comment, Header, Entry, Other };

template <class C>
struct Line {
    Kind kind = Kind::Blank;
    View<C> name;               // section of a header, key of an entry
    std::size_t valueBegin = 0; // entry: the trimmed value, as offsets into the text
    std::size_t valueEnd = 0;
    std::size_t next = 0;       // where the following line starts
    bool terminated = false;    // ends with a line feed
};

template <class C>
Line<C> ParseLine(View<C> text, std::size_t pos) {
    Line<C> l;
    const std::size_t lf = text.find(C('\n'), pos);
    std::size_t end = lf == npos ? text.size() : lf;
    l.terminated = lf != npos;
    l.next = l.terminated ? lf + 1 : text.size();
    // Carriage returns before the line feed (or the end of the file) belong
    // to the line ending, so an empty value is filled in front of them.
    while (end > pos && text[end - 1] == C('\r'))
        --end;

    std::size_t b = pos;
    while (b < end && IsBlank(text[b]))
        ++b;
    if (b == end)
        return l;
    const View<C> rest = text.substr(b, end - b);
    if (rest[0] == C(';')) {
        l.kind = Kind::Comment;
    } else if (rest[0] == C('[')) {
        l.kind = Kind::Header;
        const std::size_t close = rest.find(C(']'));
        l.name = Trim(rest.substr(1, close == npos ? npos : close - 1));
    } else if (const std::size_t eq = rest.find(C('=')); eq != npos) {
        l.kind = Kind::Entry;
        l.name = Trim(rest.substr(0, eq));
        std::size_t vb = b + eq + 1, ve = end;
        while (vb < ve && IsBlank(text[vb]))
            ++vb;
        while (ve > vb && IsBlank(text[ve - 1]))
            --ve;
        l.valueBegin = vb;
        l.valueEnd = ve;
    } else {
        l.kind = Kind::Other;
    }
    return l;
}

// Where a key is, or where it would go.
template <class C>
struct Place {
    bool section = false;
    bool key = false;
    std::size_t valueBegin = 0, valueEnd = 0; // key found
    std::size_t insertAt = 0;                 // section found, key missing
    bool needEol = false;                     // the line before insertAt has no line ending
};

// Body start of the first section called `section`, or npos.
template <class C>
std::size_t FindSection(View<C> text, View<C> section) {
    for (std::size_t pos = 0; pos < text.size();) {
        const Line<C> l = ParseLine(text, pos);
        if (l.kind == Kind::Header && SameName(l.name, section))
            return l.next;
        pos = l.next;
    }
    return npos;
}

// Looks for `key` in the section body that starts at `body`.
template <class C>
Place<C> FindKey(View<C> text, std::size_t body, View<C> key) {
    Place<C> p;
    p.section = true;
    p.insertAt = body;
    p.needEol = body == text.size() && !text.empty() && text.back() != C('\n');
    for (std::size_t pos = body; pos < text.size();) {
        const Line<C> l = ParseLine(text, pos);
        if (l.kind == Kind::Header)
            break;
        if (l.kind == Kind::Entry && SameName(l.name, key)) {
            p.key = true;
            p.valueBegin = l.valueBegin;
            p.valueEnd = l.valueEnd;
            return p;
        }
        if (l.kind == Kind::Entry) {
            p.insertAt = l.next;
            p.needEol = !l.terminated;
        }
        pos = l.next;
    }
    return p;
}

// The line ending of the first line; LF when there is none.
template <class C>
std::basic_string<C> EolOf(View<C> text) {
    const std::size_t lf = text.find(C('\n'));
    if (lf != npos && lf > 0 && text[lf - 1] == C('\r'))
        return {C('\r'), C('\n')};
    return {C('\n')};
}

// What ends an unterminated last line: a line feed when it already ends with
// a carriage return (a bare CR would otherwise become CR CR LF), else `eol`.
template <class C>
std::basic_string<C> LineEndAfter(View<C> text, const std::basic_string<C>& eol) {
    if (!text.empty() && text.back() == C('\r'))
        return {C('\n')};
    return eol;
}

// Like the Windows profile reader: one pair of matching quotes, both single
// or both double, around a value is not part of it.
template <class C>
View<C> Unquoted(View<C> value) {
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == C('"') || value.front() == C('\'')))
        return value.substr(1, value.size() - 2);
    return value;
}

// Whether the last line of a non-empty text is blank.
template <class C>
bool EndsWithBlankLine(View<C> text) {
    std::size_t end = text.size();
    if (text.back() == C('\n'))
        --end;
    const std::size_t prevLf = end == 0 ? npos : text.rfind(C('\n'), end - 1);
    const std::size_t begin = prevLf == npos ? 0 : prevLf + 1;
    return Trim(text.substr(begin, end - begin)).empty();
}

template <class C>
void ApplyOne(std::basic_string<C>& text, View<C> section, View<C> key, View<C> value) {
    const View<C> t = text;
    const std::size_t body = FindSection(t, section);
    if (body != npos) {
        const Place<C> p = FindKey(t, body, key);
        if (p.key) {
            text.replace(p.valueBegin, p.valueEnd - p.valueBegin, value);
            return;
        }
        std::basic_string<C> line;
        const auto eol = EolOf(t);
        if (p.needEol)
            line += LineEndAfter(t, eol);
        line.append(key).append(1, C('=')).append(value).append(eol);
        text.insert(p.insertAt, line);
        return;
    }
    const auto eol = EolOf(t);
    std::basic_string<C> add;
    if (!text.empty()) {
        if (text.back() != C('\n'))
            add += LineEndAfter(t, eol);
        if (!EndsWithBlankLine(t))
            add += eol;
    }
    add.append(1, C('[')).append(section).append(1, C(']')).append(eol);
    add.append(key).append(1, C('=')).append(value).append(eol);
    text += add;
}

// ---------------------------------------------------------------- encodings

enum class Encoding { Utf8, Utf16Le, Other };

// UTF-8 (with or without BOM) and UTF-16LE with BOM are read and written.
// Anything else in units wider than a byte (UTF-16BE, UTF-32, UTF-16 without
// BOM) is Other: a single-byte line added to it would leave the file valid in
// no encoding, so it is never written, and it reads as empty. Without a BOM
// such a file shows a zero byte among its first two (the high byte of its
// first, ASCII, character); text in UTF-8 does not begin that way.
Encoding EncodingOf(std::string_view b) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    if (b.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF)
        return Encoding::Other; // UTF-16BE
    if (b.size() >= 4 && byte(0) == 0xFF && byte(1) == 0xFE && byte(2) == 0 && byte(3) == 0)
        return Encoding::Other; // UTF-32LE
    if (b.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE)
        return Encoding::Utf16Le;
    if ((!b.empty() && byte(0) == 0) || (b.size() >= 2 && byte(1) == 0))
        return Encoding::Other;
    return Encoding::Utf8;
}

std::size_t Utf8BomLength(std::string_view b) {
    return b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

std::u16string Utf16FromLe(std::string_view b) {
    std::u16string out(b.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(b[2 * i]) |
                                       static_cast<unsigned char>(b[2 * i + 1]) << 8);
    return out;
}

void AppendLe(std::string& out, std::u16string_view units) {
    for (char16_t u : units) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
}

// The first `limit` characters of UTF-8 text. A character is a byte that is
// not a continuation byte together with the continuation bytes after it, so a
// well-formed sequence is never split and stray bytes count one each.
std::string CutUtf8(std::string_view s, std::size_t limit) {
    std::size_t chars = 0, i = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == limit)
                break;
            ++chars;
        }
    }
    return std::string(s.substr(0, i));
}

// ---------------------------------------------------------------- files

// Every file gets one mutex, found by its resolved path, kept for the run.
std::mutex& LockFor(const std::string& target) {
    static std::mutex registryLock;
    static std::unordered_map<std::string, std::unique_ptr<std::mutex>> locks;
    std::lock_guard<std::mutex> guard(registryLock);
    auto& m = locks[target];
    if (!m)
        m = std::make_unique<std::mutex>();
    return *m;
}

enum class Got { Ok, Missing, Failed };

// Opened without blocking, since a FIFO at the path would otherwise stop
// here (with the file's lock held) until someone writes into it; anything
// but a regular file is then refused.
Got ReadAll(const std::string& path, std::string& out, struct stat& st) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? Got::Missing : Got::Failed;
    Got result = Got::Ok;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = Got::Failed;
    } else {
        // Read the size fstat gave, then whatever the file grew by meanwhile.
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t have = 0;
        char more[4096];
        for (;;) {
            const bool intoOut = have < out.size();
            const ssize_t n = intoOut ? ::read(fd, out.data() + have, out.size() - have)
                                      : ::read(fd, more, sizeof more);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = Got::Failed;
                break;
            }
            if (n == 0)
                break;
            if (!intoOut)
                out.append(more, static_cast<std::size_t>(n));
            have += static_cast<std::size_t>(n);
        }
        out.resize(have);
    }
    ::close(fd);
    return result;
}

bool Writable(const std::string& path, const struct stat& st) {
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// A file that cannot be written is said once, when its writes start failing,
// and again only after one has succeeded: the playback thread may save the
// same file many times in a row.
void NoteWriteResult(const std::string& target, bool ok, const std::string& reason) {
    static std::mutex failingLock;
    static std::set<std::string> failing;
    std::lock_guard<std::mutex> guard(failingLock);
    if (ok) {
        failing.erase(target);
    } else if (failing.insert(target).second) {
        LogWarning(LogTopic::Settings, "cannot write " + target + ": " + reason);
    }
}

std::mutex protectedLock;
std::set<std::string> protectedFolders; // canonical paths

bool InProtectedFolder(const std::string& target) {
    std::lock_guard<std::mutex> guard(protectedLock);
    for (const std::string& folder : protectedFolders)
        if (target.size() > folder.size() && target.compare(0, folder.size(), folder) == 0 &&
            target[folder.size()] == '/')
            return true;
    return false;
}

bool ValidName(std::string_view name, char forbidden) {
    return name.find_first_of("\r\n") == npos && name.find(forbidden) == npos;
}

bool ValidEntry(const KeyValue& e) {
    const std::string_view key = Trim<char>(e.key);
    return !key.empty() && key[0] != '[' && key[0] != ';' && ValidName(key, '=') &&
           e.value.find_first_of("\r\n") == npos;
}

template <class C>
void ApplyAll(std::basic_string<C>& text, View<C> section, std::span<const KeyValue> entries,
              auto convert) {
    for (const KeyValue& e : entries) {
        const auto key = convert(Trim<char>(e.key));
        const auto value = convert(e.value);
        ApplyOne<C>(text, section, key, value);
    }
}

} // namespace

// ---------------------------------------------------------------- public

int32_t ParseInt(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    // Accumulate the magnitude; past int32's range it is clamped.
    constexpr int64_t cap = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = std::min(cap, v * 10 + (s[i] - '0'));
    if (negative)
        return static_cast<int32_t>(-v);
    return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
}

std::optional<std::string> ApplyWrites(std::string_view bytes, std::string_view section,
                                       std::span<const KeyValue> entries) {
    const std::string_view name = Trim<char>(section);
    const Encoding encoding = EncodingOf(bytes);
    if (encoding == Encoding::Other)
        return std::nullopt;
    if (encoding == Encoding::Utf16Le) {
        std::u16string text = Utf16FromLe(bytes.substr(2));
        ApplyAll<char16_t>(text, Utf16FromUtf8(name), entries,
                           [](std::string_view s) { return Utf16FromUtf8(s); });
        std::string out(bytes.substr(0, 2));
        AppendLe(out, text);
        if (bytes.size() % 2 != 0)
            out.push_back(bytes.back()); // a stray last byte stays last
        return out;
    }
    const std::size_t bom = Utf8BomLength(bytes);
    std::string text(bytes.substr(bom));
    ApplyAll<char>(text, name, entries, [](std::string_view s) { return s; });
    if (bom == 0)
        return text;
    return std::string(bytes.substr(0, bom)) + text;
}

bool WriteStrings(const std::string& file, std::string_view section,
                  std::span<const KeyValue> entries) {
    if (file.empty() || !ValidName(section, ']'))
        return false;
    for (const KeyValue& e : entries)
        if (!ValidEntry(e))
            return false;
    const std::optional<std::string> resolved = FileToWrite(file);
    if (!resolved) {
        NoteWriteResult(file, false, "its symbolic links never end at a file");
        return false;
    }
    const std::string& target = *resolved;
    if (InProtectedFolder(target)) {
        NoteWriteResult(target, false, "the installed files are only read");
        return false;
    }
    std::lock_guard<std::mutex> guard(LockFor(target));
    std::string bytes;
    struct stat st {};
    errno = 0;
    const Got got = ReadAll(target, bytes, st);
    if (got == Got::Failed) {
        NoteWriteResult(target, false,
                        errno ? WithErrno("cannot be read", errno) : "not a regular file");
        return false;
    }
    if (got == Got::Ok && !Writable(target, st)) {
        NoteWriteResult(target, false, "no write permission");
        return false;
    }
    const std::optional<std::string> out = ApplyWrites(bytes, section, entries);
    if (!out) {
        NoteWriteResult(target, false, "its text encoding is one the program reads but never writes");
        return false;
    }
    if (got == Got::Ok && *out == bytes) {
        NoteWriteResult(target, true, {});
        return true;
    }
    const bool ok = ReplaceFileAtomically(
        target, *out, got == Got::Ok ? std::optional<mode_t>(st.st_mode) : std::nullopt,
        got == Got::Ok ? &st : nullptr);
    NoteWriteResult(target, ok, ok ? std::string() : WithErrno("replacing it failed", errno));
    return ok;
}

void NeverWriteIn(const std::string& folder) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(folder, ec);
    std::lock_guard<std::mutex> guard(protectedLock);
    protectedFolders.insert(ec || real.empty() ? folder : real.string());
}

bool WriteString(const std::string& file, std::string_view section, std::string_view key,
                 std::string_view value) {
    const KeyValue e{std::string(key), std::string(value)};
    return WriteStrings(file, section, std::span<const KeyValue>(&e, 1));
}

bool WriteInt(const std::string& file, std::string_view section, std::string_view key,
              int32_t value) {
    return WriteString(file, section, key, std::to_string(value));
}

std::string ReadString(const std::string& file, std::string_view section, std::string_view key,
                       std::size_t limit) {
    return Snapshot::Load(file).ReadString(section, key, limit);
}

int32_t ReadInt(const std::string& file, std::string_view section, std::string_view key,
                std::size_t limit) {
    return ParseInt(ReadString(file, section, key, limit));
}

Snapshot Snapshot::Load(const std::string& file) {
    std::string bytes;
    if (!file.empty()) {
        const std::string target = FileToWrite(file).value_or(file);
        std::lock_guard<std::mutex> guard(LockFor(target));
        struct stat st {};
        if (ReadAll(target, bytes, st) != Got::Ok)
            bytes.clear();
    }
    return FromBytes(std::move(bytes));
}

Snapshot Snapshot::FromBytes(std::string bytes) {
    Snapshot s;
    const Encoding encoding = EncodingOf(bytes);
    if (encoding == Encoding::Utf16Le) {
        s.isWide_ = true;
        s.wide_ = Utf16FromLe(std::string_view(bytes).substr(2));
    } else if (encoding == Encoding::Other) {
        // Nothing in it can be read: like an unreadable file, it reads as empty.
    } else {
        bytes.erase(0, Utf8BomLength(bytes));
        s.narrow_ = std::move(bytes);
    }
    return s;
}

namespace {

// A key folded as SameName compares it, as the bytes of its code units.
template <class C>
std::string FoldedKey(View<C> name) {
    std::string out;
    out.reserve(name.size() * sizeof(C));
    for (const C c : name) {
        const C folded = Fold(c);
        out.append(reinterpret_cast<const char*>(&folded), sizeof folded);
    }
    return out;
}

// The entries of the section body at `body`, as FindKey would find them.
template <class C, class Index>
Index IndexSection(View<C> text, std::size_t body) {
    Index index;
    for (std::size_t pos = body; pos < text.size();) {
        const Line<C> l = ParseLine(text, pos);
        if (l.kind == Kind::Header)
            break;
        if (l.kind == Kind::Entry)
            index.try_emplace(FoldedKey(l.name), typename Index::mapped_type{l.valueBegin, l.valueEnd});
        pos = l.next;
    }
    return index;
}

} // namespace

std::size_t Snapshot::SectionBody(std::string_view section) {
    section = Trim<char>(section);
    std::string folded(section);
    for (char& c : folded)
        c = Fold(c);
    auto found = sections_.find(folded);
    if (found == sections_.end()) {
        const std::size_t body = isWide_ ? FindSection<char16_t>(wide_, Utf16FromUtf8(section))
                                         : FindSection<char>(narrow_, section);
        found = sections_.emplace(std::move(folded), body).first;
    }
    return found->second;
}

bool Snapshot::HasSection(std::string_view section) { return SectionBody(section) != npos; }

std::string Snapshot::ReadString(std::string_view section, std::string_view key,
                                 std::size_t limit) {
    key = Trim<char>(key);
    const std::size_t body = SectionBody(section);
    if (body == npos || limit == 0)
        return {};
    auto indexed = keys_.find(body);
    if (indexed == keys_.end())
        indexed = keys_
                      .emplace(body, isWide_ ? IndexSection<char16_t, KeyIndex>(wide_, body)
                                             : IndexSection<char, KeyIndex>(narrow_, body))
                      .first;
    const auto entry = indexed->second.find(isWide_ ? FoldedKey<char16_t>(Utf16FromUtf8(key))
                                                    : FoldedKey<char>(key));
    if (entry == indexed->second.end())
        return {};
    const ValueSpan v = entry->second;
    if (isWide_)
        return Utf8FromUtf16(Unquoted(std::u16string_view(wide_).substr(v.begin, v.end - v.begin)),
                             limit);
    return CutUtf8(Unquoted(std::string_view(narrow_).substr(v.begin, v.end - v.begin)), limit);
}

int32_t Snapshot::ReadInt(std::string_view section, std::string_view key, std::size_t limit) {
    return ParseInt(ReadString(section, key, limit));
}

} // namespace ini
