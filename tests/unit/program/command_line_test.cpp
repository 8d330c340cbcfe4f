#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/CommandLine.h"
#include "program/InstanceProtocol.h"

namespace {

// --- The options -------------------------------------------------------------

struct OptionCase {
    std::vector<std::string_view> args;
    CommandLineAction action;
    InstanceRequest request; // for Request
};

class CommandLineTest : public testing::TestWithParam<OptionCase> {};

TEST_P(CommandLineTest, ReadsWhatTheOptionsAskFor) {
    const OptionCase& c = GetParam();
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << line.error;
    if (c.action == CommandLineAction::Request) {
        EXPECT_EQ(line.request, c.request);
    }
    EXPECT_EQ(line.error.empty(), c.action != CommandLineAction::UsageError);
}

using enum CommandLineAction;
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    testing::Values(OptionCase{{}, Start, {}}, OptionCase{{"--help"}, Help, {}},
                    OptionCase{{"-h"}, Help, {}}, OptionCase{{"--version"}, Version, {}},
                    OptionCase{{"-V"}, Version, {}},
                    OptionCase{{"--show"}, Request, {RequestKind::Show}},
                    OptionCase{{"--quit"}, Request, {RequestKind::Quit}},
                    OptionCase{{"--profile", "3"}, Request, {RequestKind::Profile, 3}},
                    OptionCase{{"--profile=1"}, Request, {RequestKind::Profile, 1}},
                    OptionCase{{"--profile", "5"}, Request, {RequestKind::Profile, 5}},
                    // Wrong numbers: out of range, not a number, signs, spaces, zeros.
                    OptionCase{{"--profile", "0"}, UsageError, {}},
                    OptionCase{{"--profile", "6"}, UsageError, {}},
                    OptionCase{{"--profile", "-1"}, UsageError, {}},
                    OptionCase{{"--profile", "+3"}, UsageError, {}},
                    OptionCase{{"--profile", "03"}, UsageError, {}},
                    OptionCase{{"--profile", " 3"}, UsageError, {}},
                    OptionCase{{"--profile", "3x"}, UsageError, {}},
                    OptionCase{{"--profile", "4294967299"}, UsageError, {}},
                    OptionCase{{"--profile", ""}, UsageError, {}},
                    OptionCase{{"--profile="}, UsageError, {}},
                    OptionCase{{"--profile"}, UsageError, {}},
                    // Unknown options, and more than one.
                    OptionCase{{"--bogus"}, UsageError, {}}, OptionCase{{"-x"}, UsageError, {}},
                    OptionCase{{"show"}, UsageError, {}}, OptionCase{{"--help=1"}, UsageError, {}},
                    OptionCase{{"--show", "--quit"}, UsageError, {}},
                    OptionCase{{"--profile", "2", "3"}, UsageError, {}},
                    OptionCase{{"--help", "--bogus"}, UsageError, {}}));

TEST(CommandLineMessages, NameTheWrongArgumentWithoutPassingControlBytesOn) {
    const std::vector<std::string_view> args{"--\x1b[31mred"};
    const CommandLine line = ParseCommandLine(args);
    ASSERT_EQ(line.action, CommandLineAction::UsageError);
    EXPECT_EQ(line.error.find('\x1b'), std::string::npos) << line.error;
    EXPECT_NE(line.error.find("red"), std::string::npos) << line.error;
    const std::string longArg(5000, 'a');
    const std::vector<std::string_view> huge{"--profile", longArg};
    EXPECT_LT(ParseCommandLine(huge).error.size(), 200u);
}

TEST(CommandLineMessages, HelpNamesEveryOptionAndUsageIsShort) {
    const std::string help = HelpText("vornel");
    for (const char* option :
         {"--show", "--profile N", "--quit", "--help", "--version", "vornel(1)"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    const std::string usage = UsageText("vornel");
    EXPECT_LE(std::count(usage.begin(), usage.end(), '\n'), 2);
}

// --- The socket's lines ----------------------------------------------------------

struct LineCase {
    std::string_view line; // without its '\n'
    std::optional<InstanceRequest> request;
};

class RequestLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(RequestLineTest, OnlyTheThreeRequestsAreRequests) {
    EXPECT_EQ(ParseRequestLine(GetParam().line), GetParam().request);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RequestLineTest,
    testing::Values(LineCase{"show", InstanceRequest{RequestKind::Show}},
                    LineCase{"quit", InstanceRequest{RequestKind::Quit}},
                    LineCase{"profile 1", InstanceRequest{RequestKind::Profile, 1}},
                    LineCase{"profile 5", InstanceRequest{RequestKind::Profile, 5}},
                    LineCase{"profile 0", std::nullopt}, LineCase{"profile 6", std::nullopt},
                    LineCase{"profile 10", std::nullopt}, LineCase{"profile  3", std::nullopt},
                    LineCase{"profile -3", std::nullopt}, LineCase{"profile", std::nullopt},
                    LineCase{"profile ", std::nullopt}, LineCase{"show ", std::nullopt},
                    LineCase{"SHOW", std::nullopt}, LineCase{"show\r", std::nullopt},
                    LineCase{std::string_view("show\0", 5), std::nullopt},
                    LineCase{"", std::nullopt}, LineCase{"quit now", std::nullopt}));

TEST(RequestLine, EveryRequestRoundTripsAndFitsTheLimit) {
    std::vector<InstanceRequest> requests{{RequestKind::Show}, {RequestKind::Quit}};
    for (int n = 1; n <= kProfileCount; ++n)
        requests.push_back({RequestKind::Profile, n});
    for (const InstanceRequest& request : requests) {
        const std::string line = RequestLine(request);
        ASSERT_TRUE(line.ends_with('\n'));
        EXPECT_LE(line.size(), kLongestRequestLine);
        EXPECT_EQ(ParseRequestLine(std::string_view(line).substr(0, line.size() - 1)), request);
    }
}

// The running program reads a request in whatever pieces it comes.
struct ReaderCase {
    const char* name;
    std::vector<std::string> pieces;
    RequestReader::State state;
};

class RequestReaderTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(RequestReaderTest, GathersOneShortLine) {
    RequestReader reader;
    for (const std::string& piece : GetParam().pieces)
        reader.Feed(piece);
    EXPECT_EQ(reader.Current(), GetParam().state);
}

using State = RequestReader::State;
INSTANTIATE_TEST_SUITE_P(
    Pieces, RequestReaderTest,
    testing::Values(
        ReaderCase{"Whole", {"profile 3\n"}, State::Complete},
        ReaderCase{
            "ByteByByte", {"p", "r", "o", "f", "i", "l", "e", " ", "3", "\n"}, State::Complete},
        ReaderCase{"WithBytesAfterTheLine", {"quit\ngarbage"}, State::Complete},
        ReaderCase{"HalfALine", {"prof"}, State::Incomplete},
        ReaderCase{"Nothing", {}, State::Incomplete},
        ReaderCase{"NotARequest", {"exit\n"}, State::Malformed},
        ReaderCase{"Binary", {std::string("\xff\x00\x01\n", 4)}, State::Malformed},
        ReaderCase{"HugeLineInOnePiece", {std::string(100000, 'a')}, State::Malformed},
        ReaderCase{
            "LongLineInPieces", {std::string(20, 'a'), std::string(20, 'a')}, State::Malformed},
        ReaderCase{"LongLineEndingAtTheLimit",
                   {std::string(kLongestRequestLine, 'a') + "\n"},
                   State::Malformed},
        ReaderCase{"MalformedStaysMalformed", {"x\n", "show\n"}, State::Malformed},
        ReaderCase{"CompleteStaysComplete", {"show\n", std::string(1000, 'z')}, State::Complete}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestReader, KeepsTheRequestOfTheLine) {
    RequestReader reader;
    reader.Feed("profi");
    reader.Feed("le 4\nshow\n");
    ASSERT_EQ(reader.Current(), State::Complete);
    EXPECT_EQ(reader.Request(), (InstanceRequest{RequestKind::Profile, 4}));
}

struct AnswerCase {
    InstanceAnswer answer;
    std::string line;
};

TEST(AnswerLine, ReasonsArePrintableOneLineAndBounded) {
    const AnswerCase cases[] = {
        {{true, {}}, "ok\n"},
        {{false, "no mouse"}, "refused no mouse\n"},
        {{false, "two\nlines\x1b"}, "refused two lines \n"},
        {{false, ""}, "refused no reason given\n"},
    };
    for (const AnswerCase& c : cases) {
        EXPECT_EQ(AnswerLine(c.answer), c.line);
        const std::optional<InstanceAnswer> back =
            ParseAnswerLine(std::string_view(c.line).substr(0, c.line.size() - 1));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->done, c.answer.done);
    }
    const std::string huge = AnswerLine({false, std::string(10000, 'r')});
    EXPECT_EQ(huge.size(), kLongestAnswerLine);
    EXPECT_TRUE(ParseAnswerLine(std::string_view(huge).substr(0, huge.size() - 1)));
    for (std::string_view bad : {"", "OK", "ok ", "refused ", "refused", "refused \x01", "done"})
        EXPECT_FALSE(ParseAnswerLine(bad)) << bad;
}

} // namespace
