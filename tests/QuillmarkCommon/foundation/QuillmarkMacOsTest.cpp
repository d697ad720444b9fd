/*
 * Starts real programs, either directly with an argument list or through bash, and checks the
 * result they bring back. Exit code 0 gives a success holding the output, and another code gives a
 * failure with the code and the output. Programs that can't be started at all are reported the
 * same way, with code 127 and a reason. The last test checks the quoting needed when a text is put
 * into a bash command.
 */
#include "QuillmarkAll/foundation/QuillmarkMacOs.h"

#include <gtest/gtest.h>

namespace {

using qm::QuillmarkMacOs;

TEST(ShellTest, BashEchoGivesHiAndALineFeed) {
    const auto result = QuillmarkMacOs::shell_bash("echo hi");
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(*result.successValue(), "hi\n");
}

TEST(ShellTest, StandardErrorAndExitCodeComeBackAsFailure) {
    const auto result = QuillmarkMacOs::shell_bash("echo oops >&2; exit 3");
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(*result.failureValue(), QuillmarkMacOs::Lrror(3, std::string("oops\n")));
    EXPECT_EQ(result.failureValue()->caseText(), "failedWithCode(3, Optional(\"oops\\n\"))");
}

TEST(ShellTest, StandardOutputAndErrorShareOnePipeInOrder) {
    // Text on standard error does not make a failure, because the exit code decides. With two
    // pipes the order of the three lines would be lost.
    const auto result = QuillmarkMacOs::shell_bash("echo one; echo two >&2; echo three");
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(*result.successValue(), "one\ntwo\nthree\n");
}

TEST(ShellTest, OneArgumentHoldingABlankArrivesAsOneArgument) {
    // printf repeats its format for further arguments, so each pair of brackets shows one
    // argument. Splitting at the blank would give [a][b][c].
    const auto result = QuillmarkMacOs::shell("/usr/bin/printf", std::vector<std::string>{"[%s]", "a b", "c"});
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(*result.successValue(), "[a b][c]");
    const auto single = QuillmarkMacOs::shell("/bin/echo", "x  y");
    EXPECT_EQ(*single.successValue(), "x  y\n");
}

TEST(ShellTest, ArgumentsNeverReachAShell) {
    // Shell syntax in an argument stays plain text.
    const auto result = QuillmarkMacOs::shell("/bin/echo", "$(echo no); exit 9");
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(*result.successValue(), "$(echo no); exit 9\n");
}

TEST(ShellTest, InvalidUtf8OutputComesBackAsHex) {
    // printf turns the octal escapes into the bytes ff and fe. The whole output becomes hex,
    // including the readable A, which is 41.
    const auto result = QuillmarkMacOs::shell("/usr/bin/printf", "A\\377\\376");
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(*result.successValue(), "41fffe");
}

TEST(ShellTest, LargeOutputIsReadBeforeWaiting) {
    // This is more than a pipe usually holds. A parent that waited for the exit before reading
    // would hang, as the child would be blocked writing.
    const auto result = QuillmarkMacOs::shell_bash("head -c 300000 /dev/zero | tr '\\0' a");
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.successValue()->size(), 300000u);
}

TEST(ShellTest, ProgramsThatCannotStartFailWith127AndTheReason) {
    // The explicit lengths keep the zero byte inside the strings. A program receives its path and
    // arguments as zero-terminated text, so such a value would arrive cut short and is refused
    // instead.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"/nonexistent/program", {}},
        {"/etc/hostname", {}},  // not executable
        {std::string("/bin/echo\0x", 11), {}},
        {"/bin/echo", {std::string("a\0b", 3)}},
        {"", {}},
    };
    for (const auto& [path, args] : cases) {
        const auto result = QuillmarkMacOs::shell(path, args);
        ASSERT_TRUE(result.isFailure()) << path;
        EXPECT_EQ(result.failureValue()->code(), 127) << path;
        ASSERT_TRUE(result.failureValue()->output().has_value());
        EXPECT_FALSE(result.failureValue()->output()->empty());
    }
    const auto bash = QuillmarkMacOs::shell_bash(std::string("echo a\0; echo b", 15));
    ASSERT_TRUE(bash.isFailure());
    EXPECT_EQ(bash.failureValue()->code(), 127);
}

TEST(ShellTest, BashQuoting) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"it's", "'it'\\''s'"}, {"", "''"}, {"a b", "'a b'"}, {"$x", "'$x'"}};
    // A single quote can't stand inside single quotes, so it becomes '\'': close, an escaped
    // quote, open again.
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(qm::makeBashEscapedString(in), out);
        EXPECT_EQ(qm::makeBashEscapedString_alternative(in), out);
    }
    const std::string nasty = "it's $(touch /tmp/never) `x` \"q\"";
    // printf %s adds no line feed, so the output must equal the input exactly. If the quoting
    // failed, bash would run the commands inside the text.
    const auto echoed = QuillmarkMacOs::shell_bash("printf %s " + qm::makeBashEscapedString(nasty));
    ASSERT_TRUE(echoed.isSuccess());
    EXPECT_EQ(*echoed.successValue(), nasty);
}

}  // namespace
