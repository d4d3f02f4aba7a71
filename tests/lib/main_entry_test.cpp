// The library's main: exit code from gmain as a 16-bit value, the interface colours, and an
// assertion ending the program with code 3 -- run as a real program.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "pc/pc.h"
#include "tests/support/run.h"

namespace {

// Runs the separate entry_check program with these arguments and returns its Outcome, whose exit
// code and captured stdout the tests below check.
Outcome check(const std::vector<std::string>& args)
{
    Program p;
    p.path = testProgram("entry_check");
    p.args = args;
    return run(p);
}

TEST(MainEntry, ExitCodeIsGmainsResultAsA16BitValue)
{
    // The expected codes keep only the low 8 bits. For example, -1 gives 255, 65602 (0x10042)
    // gives 66, and 300 gives 44.
    const std::pair<const char*, int> cases[] = {
        {"66", 66},          {"0", 0}, {"-1", 255}, {"-2", 254}, {"65602", 66} /* 0x10042 */,
        {"300", 300 & 0xFF},
    };
    for (const auto& [arg, code] : cases)
        EXPECT_EQ(check({"ret", arg}).code, code) << arg;
}

TEST(MainEntry, InterfaceColoursAreSetBeforeGmain)
{
    const Outcome r = check({"dac"});
    ASSERT_EQ(r.code, 0);
    std::map<int, std::tuple<int, int, int>> seen;
    // Each output line is "index red green blue". %n gives how many characters were used, and the
    // loop stops at the first line that fails to parse or uses nothing, so it cannot spin in
    // place.
    for (size_t at = 0; at < r.out.size();) {
        int i, red, green, blue, used = 0;
        if (std::sscanf(r.out.c_str() + at, "%d %d %d %d\n%n", &i, &red, &green, &blue, &used) !=
                4 ||
            used == 0)
            break;
        seen[i] = {red, green, blue};
        at += size_t(used);
    }
    const std::map<int, std::tuple<int, int, int>> want = {
        {249, {0, 0, 0}},    {255, {63, 63, 63}}, {246, {63, 0, 0}},   {244, {0, 63, 0}},
        {245, {0, 0, 63}},   {252, {56, 56, 56}}, {253, {41, 41, 41}}, {254, {63, 63, 63}},
        {250, {62, 62, 62}}, {248, {32, 0, 0}},   {247, {31, 31, 31}},
    };
    for (const auto& [i, rgb] : want)
        EXPECT_EQ(seen[i], rgb) << "entry " << i;
    // Entry 251 keeps what the machine had at power-on.
    pc::resetMachine();
    // Each DAC entry is three bytes, so entry 251 starts at byte 753.
    const uint8_t* d = pc::card().dac + 251 * 3;
    EXPECT_EQ(seen[251], std::make_tuple(int(d[0]), int(d[1]), int(d[2])));
}

TEST(MainEntry, FailedAssertionEndsTheProgramWithCode3)
{
    const Outcome r = check({"assert"});
    EXPECT_EQ(r.code, 3);
    // "after" must be missing, because the failed assertion ends the program before the next
    // printf.
    EXPECT_EQ(r.out, "before\n\a\n\n***Assertion failed: gwindow, line 787!\n");
}

}  // namespace
