#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What a later start and the running program say to each other over the
// user's private socket: the later start sends one request line, the
// running program runs it and answers with one line. Lines are short ASCII
// ending in '\n'; anything else is not a request.

inline constexpr int kProfileCount = 5;

enum class RequestKind { Show, Profile, Quit };

struct InstanceRequest {
    RequestKind kind = RequestKind::Show;
    int profile = 0; // 1..kProfileCount for Profile

    bool operator==(const InstanceRequest&) const = default;
};

// The longest request line, its '\n' included: a client that sends more
// without ending its line is not one of ours.
inline constexpr std::size_t kLongestRequestLine = 32;
// The longest answer line, its '\n' included.
inline constexpr std::size_t kLongestAnswerLine = 256;

// "show\n", "profile N\n", "quit\n".
std::string RequestLine(const InstanceRequest& request);
// The request of one line (without its '\n'); nothing when it is not one.
std::optional<InstanceRequest> ParseRequestLine(std::string_view line);

// Gathers a client's bytes until its request line is complete. Bytes after
// the line are ignored (the client waits for the answer).
class RequestReader {
public:
    enum class State { Incomplete, Complete, Malformed };
    // Takes the next bytes; once Complete or Malformed, further bytes change nothing.
    State Feed(std::string_view bytes);
    State Current() const { return state_; }
    // The request once Complete.
    const InstanceRequest& Request() const { return request_; }

private:
    std::string received_;
    State state_ = State::Incomplete;
    InstanceRequest request_;
};

// The running program's answer: done, or refused with the reason.
struct InstanceAnswer {
    bool done = false;
    std::string reason; // empty when done

    bool operator==(const InstanceAnswer&) const = default;
};

// "ok\n" or "refused <reason>\n". The reason is cut to fit the answer line,
// and bytes that are not printable ASCII become spaces.
std::string AnswerLine(const InstanceAnswer& answer);
// The answer of one line (without its '\n'); nothing when it is not one.
std::optional<InstanceAnswer> ParseAnswerLine(std::string_view line);
