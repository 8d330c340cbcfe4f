/*
 * Writes and reads the one-line requests and answers exchanged between two starts of the program.
 * The writers end their line with '\n' while the parsers expect it removed; for requests
 * RequestReader bridges the two, gathering chunks up to the newline and passing the text to
 * ParseRequestLine. Both directions share the keyword constants, and AnswerLine builds only lines
 * that ParseAnswerLine accepts.
 */
#include "program/InstanceProtocol.h"

#include <algorithm>

namespace {
constexpr std::string_view kShow = "show";
constexpr std::string_view kQuit = "quit";
constexpr std::string_view kProfile = "profile ";
constexpr std::string_view kOk = "ok";
constexpr std::string_view kRefused = "refused ";

bool Printable(char c) {
    return c >= 0x20 && c < 0x7F;
}
} // namespace

std::string RequestLine(const InstanceRequest& request) {
    switch (request.kind) {
    case RequestKind::Show:
        return std::string(kShow) + '\n';
    case RequestKind::Quit:
        return std::string(kQuit) + '\n';
    case RequestKind::Profile:
        return std::string(kProfile) + std::to_string(request.profile) + '\n';
    }
    return {};
}

std::optional<InstanceRequest> ParseRequestLine(std::string_view line) {
    if (line == kShow)
        return InstanceRequest{RequestKind::Show};
    if (line == kQuit)
        return InstanceRequest{RequestKind::Quit};
    // One digit exactly: no sign, no spaces, no leading zeros to read around.
    if (line.size() == kProfile.size() + 1 && line.starts_with(kProfile)) {
        const char digit = line.back();
        if (digit >= '1' && digit < '1' + kProfileCount)
            return InstanceRequest{RequestKind::Profile, digit - '0'};
    }
    return std::nullopt;
}

RequestReader::State RequestReader::Feed(std::string_view bytes) {
    if (state_ != State::Incomplete)
        return state_;
    const std::size_t end = bytes.find('\n');
    // Without a newline, end is npos and the whole chunk is taken. The limit counts the newline,
    // so 31 characters plus '\n' just fit.
    const std::string_view part = bytes.substr(0, end);
    // A line that cannot fit is refused before it is kept.
    if (received_.size() + part.size() + (end == std::string_view::npos ? 0 : 1) >
        kLongestRequestLine)
        return state_ = State::Malformed;
    received_.append(part);
    if (end == std::string_view::npos)
        return state_;
    const std::optional<InstanceRequest> request = ParseRequestLine(received_);
    if (!request)
        return state_ = State::Malformed;
    request_ = *request;
    return state_ = State::Complete;
}

std::string AnswerLine(const InstanceAnswer& answer) {
    if (answer.done)
        return std::string(kOk) + '\n';
    std::string line(kRefused);
    // The keyword takes 8 bytes and the newline 1, leaving 247 of the 256 for the reason.
    const std::size_t room = kLongestAnswerLine - line.size() - 1;
    std::string reason = answer.reason.substr(0, room);
    std::replace_if(
        reason.begin(), reason.end(), [](char c) { return !Printable(c); }, ' ');
    // A bare "refused " would be rejected by ParseAnswerLine, which requires text after the
    // keyword.
    if (reason.empty())
        reason = "no reason given";
    return line + reason + '\n';
}

std::optional<InstanceAnswer> ParseAnswerLine(std::string_view line) {
    // The added 1 stands for the newline already removed, so at most 255 characters pass. A stray
    // '\r' fails the printable test.
    if (line.size() + 1 > kLongestAnswerLine || !std::all_of(line.begin(), line.end(), Printable))
        return std::nullopt;
    if (line == kOk)
        return InstanceAnswer{true, {}};
    if (line.starts_with(kRefused) && line.size() > kRefused.size())
        return InstanceAnswer{false, std::string(line.substr(kRefused.size()))};
    return std::nullopt;
}
