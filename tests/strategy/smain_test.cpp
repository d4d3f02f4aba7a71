// The strategy program's start in the process: the seed of its random numbers from the date and
// time of day.
#include <gtest/gtest.h>

#include <vector>

#include "pc/headless.h"
#include "pc/pc.h"
#include "sdfixture.h"
#include "strategy/smain.h"

namespace {

// The day a run on the program's own time sees: 1 January 1996, from noon on. Worked out by
// hand: 26 years of 365 days and the 6 leap days of 1972..1992, 9496 days, then 12 hours.
constexpr unsigned kNoonOfTheFixedDay = 9496u * 86400u + 12u * 3600u;

// The first number the generator draws after `seed`.
int firstDrawAfter(unsigned seed)
{
    pc::srand(seed);
    return pc::rand();
}

class StartSeed : public ::testing::Test {
protected:
    void SetUp() override
    {
        hl = new pc::Headless;  // its clock starts at 0
        pc::setFrontend(hl);
    }
    // The officer block of a new game of scenario 0, seeded as the program seeds it.
    static std::vector<uint8_t> officersOfANewGame()
    {
        SData& sd = gameState();
        seedRandomFromTime();
        sdState.scenario = 0;
        EXPECT_EQ(sd.newGameReset(), 1);
        EXPECT_EQ(sd.scenarioSetUp(), 1);
        const auto* b = reinterpret_cast<const uint8_t*>(officerTable);
        return std::vector<uint8_t>(b, b + sizeof officerTable);
    }
    pc::Headless* hl = nullptr;
};

// The seed is the date and time in seconds since 1970: at the start of a run, one second
// later, across midnight, into February and past the leap day of 1996.
TEST_F(StartSeed, TheSeedIsTheDateAndTimeInSecondsSince1970)
{
    const struct {
        const char* when;
        uint64_t movedMs;  // program time before the seed is taken
        unsigned seconds;  // since 1970
    } cases[] = {
        {"1996-01-01 12:00:00", 0, kNoonOfTheFixedDay},
        {"1996-01-01 12:00:01", 1000, kNoonOfTheFixedDay + 1},
        {"1996-01-01 23:59:59", 43199000, kNoonOfTheFixedDay + 43199},
        {"1996-01-02 00:00:00", 43200000, kNoonOfTheFixedDay + 43200},
        {"1996-02-01 12:00:00", 31ull * 86400000, kNoonOfTheFixedDay + 31 * 86400},
        {"1996-02-29 12:00:00", 59ull * 86400000, kNoonOfTheFixedDay + 59 * 86400},
        {"1996-03-01 12:00:00", 60ull * 86400000, kNoonOfTheFixedDay + 60 * 86400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        pc::setFrontend(hl = new pc::Headless);
        hl->advance(c.movedMs);
        seedRandomFromTime();
        const int drawn = pc::rand();
        EXPECT_EQ(drawn, firstDrawAfter(c.seconds));
        EXPECT_NE(drawn, firstDrawAfter(c.seconds + 1)) << "the second after";
        EXPECT_NE(drawn, firstDrawAfter(c.seconds - 1)) << "the second before";
    }
}

// Games set up a second apart are other games: the officers' experience, skills and special
// attacks differ. Set up at the same moment of the program's time, they are the same game.
TEST_F(StartSeed, NewGamesASecondApartDifferAndAtTheSameMomentAreTheSame)
{
    const std::vector<uint8_t> first = officersOfANewGame();
    pc::setFrontend(hl = new pc::Headless);
    EXPECT_TRUE(officersOfANewGame() == first) << "the same moment";
    pc::setFrontend(hl = new pc::Headless);
    hl->advance(1000);
    EXPECT_FALSE(officersOfANewGame() == first) << "a second later";
}

}  // namespace
