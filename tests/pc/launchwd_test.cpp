// The launch word and its check: any case, nothing more and nothing less.
#include <gtest/gtest.h>

#include <string>

#include "pc/launchwd.h"

// Each case passes its string as a C string, so the empty string and a null pointer are separate
// inputs, and both are refused.
TEST(LaunchWord, OnlyTheWholeWordInAnyCaseIsIt)
{
    const std::string word = pc::launchWord();
    ASSERT_FALSE(word.empty());
    std::string upper = word, mixed = word;
    // Each character is moved by the distance from 'a' to 'A', so upper is the word in capitals
    // only while every character is a lower-case letter; mixed differs from the word in its first
    // letter alone.
    for (char& c : upper)
        c = char(c - 'a' + 'A');
    mixed[0] = upper[0];
    struct Case {
        std::string arg;
        bool is;
    } cases[] = {
        {word, true},        {upper, true},           {mixed, true},
        {word + "q", false}, {word.substr(1), false}, {"", false},
        {" " + word, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pc::isLaunchWord(c.arg.c_str()), c.is) << '"' << c.arg << '"';
    EXPECT_FALSE(pc::isLaunchWord(nullptr));
}
