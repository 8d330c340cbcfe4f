/*
 * Reads a menu description into a flat list in which each item's depth says where it is nested.
 * The text is parsed line by line: small helpers each take their part off the front of the line,
 * first the keyword, then the quoted label, and the command number is read from what remains. A
 * running depth, raised by POPUP and lowered by END, is the only state carried between lines.
 */
#include "ui/model/MenuResource.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>

namespace {

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    // Trims '\r' as well, so files with CRLF line ends parse like those with plain LF.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Takes the leading keyword off `line`, upper-cased.
std::string TakeKeyword(std::string_view& line) {
    std::string word;
    // The cast matters: std::isalpha is undefined for negative values, which UTF-8 bytes can be
    // where char is signed. The word stops at the first non-letter, so a quote may follow the
    // keyword without a space.
    while (!line.empty() && std::isalpha(static_cast<unsigned char>(line.front()))) {
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(line.front())));
        line.remove_prefix(1);
    }
    line = TrimLeft(line);
    return word;
}

// Takes a quoted text off `line`; nothing when the line holds none.
std::optional<std::string> TakeQuoted(std::string_view& line) {
    if (line.empty() || line.front() != '"')
        return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i < line.size(); ++i) {
        // A doubled quote adds one quote and skips its partner; a single one ends the text. Thus
        // "say ""hi""" yields say "hi". `line` moves on only on success.
        if (line[i] != '"') {
            text += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
            text += '"';
            ++i;
        } else {
            line = TrimLeft(line.substr(i + 1));
            return text;
        }
    }
    return std::nullopt; // no closing quote
}

std::optional<int32_t> TakeCommandNumber(std::string_view line) {
    int32_t value = -1;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    // The whole rest of the line must be the number: "12 x" fails, as does a value too large for
    // int32_t. Refusing negatives also keeps -1 free to mark submenus.
    if (ec != std::errc() || TrimLeft(std::string_view(end, line.data() + line.size() - end)) != "" ||
        value < 0 || value > 0xFFFF)
        return std::nullopt;
    return value;
}

} // namespace

MenuResource ParseMenuResource(std::string_view text) {
    // A UTF-8 byte order mark would otherwise hide the first line's keyword.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    MenuResource menu;
    int32_t depth = 0;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = TrimRight(TrimLeft(text.substr(0, eol)));
        // The last line may lack a newline; then the whole remainder is consumed, which ends the
        // loop.
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        const std::string keyword = TakeKeyword(line);
        if (keyword == "END") {
            // An END with anything after it closes nothing, and depth never falls below 0.
            if (line.empty() && depth > 0)
                --depth;
            continue;
        }
        if (keyword != "POPUP" && keyword != "ITEM")
            continue;
        std::optional<std::string> label = TakeQuoted(line);
        if (!label)
            continue;
        // The depth is stored before a POPUP raises it, so a popup at depth 0 has its items at
        // depth 1.
        MenuResourceItem item{std::move(*label), -1, depth};
        if (keyword == "ITEM") {
            const std::optional<int32_t> command = TakeCommandNumber(line);
            if (!command)
                continue;
            item.commandId = *command;
        } else if (!line.empty()) {
            continue;
        }
        // A popup past the limit still opens a level, so that its items
        // are dropped with it rather than moved up into its parent.
        if (keyword == "POPUP")
            ++depth;
        if (static_cast<int>(menu.items.size()) < kMaxMenuItems)
            menu.items.push_back(std::move(item));
    }
    return menu;
}

std::optional<MenuResource> ReadMenuResource(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return ParseMenuResource(text);
}

// Any nonzero language selects the English file: Tray with language 0 gives "/menus/tray_cn.menu"
// below programDir.
std::string MenuResourcePath(const std::string& programDir, MenuKind kind, int language) {
    const char* name = kind == MenuKind::Tray ? "tray" : "context";
    return programDir + "/menus/" + name + (language != 0 ? "_en" : "_cn") + ".menu";
}
