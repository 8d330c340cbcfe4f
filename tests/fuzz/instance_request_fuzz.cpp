// The fuzz input is what a client writes to the running program's socket,
// in the pieces it arrives in (each piece's length is taken from the input),
// then the same bytes as an answer line and as command-line arguments. A
// request is only ever one of the known ones, never longer than the limit,
// and every line that reads back writes out the same.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "program/CommandLine.h"
#include "program/InstanceProtocol.h"

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

void CheckRequest(const InstanceRequest& request) {
    Check(request.kind != RequestKind::Profile ||
          (request.profile >= 1 && request.profile <= kProfileCount));
    const std::string line = RequestLine(request);
    Check(line.size() <= kLongestRequestLine && line.ends_with('\n'));
    const std::optional<InstanceRequest> back =
        ParseRequestLine(std::string_view(line).substr(0, line.size() - 1));
    Check(back && *back == request);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The socket: pieces of 1 to 16 bytes, their lengths from the input.
    RequestReader reader;
    std::size_t fed = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t piece =
            std::min<std::size_t>(1 + (static_cast<uint8_t>(bytes[at]) & 15), bytes.size() - at);
        const RequestReader::State state = reader.Feed(bytes.substr(at, piece));
        at += piece;
        if (state == RequestReader::State::Incomplete)
            fed = at;
    }
    if (reader.Current() == RequestReader::State::Complete)
        CheckRequest(reader.Request());
    // Bytes gathered without a line's end never pass the limit.
    Check(reader.Current() != RequestReader::State::Incomplete || fed <= kLongestRequestLine);

    // The same bytes as one line.
    if (const std::optional<InstanceRequest> request = ParseRequestLine(bytes))
        CheckRequest(*request);

    // As an answer, and as the reason of a refusal.
    if (const std::optional<InstanceAnswer> answer = ParseAnswerLine(bytes))
        Check(AnswerLine(*answer) == std::string(bytes) + '\n');
    const std::string refusal = AnswerLine({false, std::string(bytes)});
    Check(refusal.size() <= kLongestAnswerLine && refusal.ends_with('\n'));
    const std::optional<InstanceAnswer> read =
        ParseAnswerLine(std::string_view(refusal).substr(0, refusal.size() - 1));
    Check(read && !read->done && !read->reason.empty());

    // As command-line arguments, split at NUL bytes as the system splits them.
    std::vector<std::string_view> args;
    for (std::size_t at = 0; at <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', at), bytes.size());
        args.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    const CommandLine line = ParseCommandLine(args);
    if (line.action == CommandLineAction::Request)
        CheckRequest(line.request);
    Check((line.action == CommandLineAction::UsageError) == !line.error.empty());
    return 0;
}
