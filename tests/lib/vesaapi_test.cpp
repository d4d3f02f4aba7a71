// VESA calls: detection, result checks, mode setting with its retry, granularity, bank windows.
#include <string>

#include "lib/vesaapi.h"
#include "video_fixture.h"

namespace {

using VesaTest = CardTest;

TEST_F(VesaTest, InstallReadsVersionAndVideoMemory)
{
    struct Case {
        uint16_t vbe;
        uint32_t vramKB;
        const char* version;
    } cases[] = {{0x0102, 2048, "12"}, {0x0200, 32768, "20"}};  // 32 MB does not fit a short
    for (const Case& c : cases) {
        pc::settings().vbeVersion = c.vbe;
        pc::settings().vramKB = c.vramKB;
        power();
        ASSERT_EQ(VesaApi::install(), 1);
        EXPECT_STREQ(VesaApi::version(), c.version);
        EXPECT_EQ(VesaApi::videoMemKB(), int(c.vramKB));
        EXPECT_EQ(VesaApi::isInstalled, 1);
        EXPECT_STREQ(VesaApi::getErrorMessage(), "");
    }
}

TEST_F(VesaTest, FailuresKeepTheirText)
{
    struct Case {
        bool present;
        uint32_t fail;
        const char* message;
    } cases[] = {{false, 0, "Unsupported VESA function!"},
                 {true, 1u << 0, "VESA function failed!"}};
    for (const Case& c : cases) {
        pc::settings().vbePresent = c.present;
        pc::settings().failVbe = c.fail;
        power();
        EXPECT_EQ(VesaApi::install(), 0);
        EXPECT_STREQ(VesaApi::getErrorMessage(), c.message);
        EXPECT_EQ(VesaApi::videoMemKB(), 0);
    }
}

TEST_F(VesaTest, SetModeRetriesOnce)
{
    struct Case {
        uint32_t failures;
        short result;
    } cases[] = {{1, 1}, {2, 0}};
    for (const Case& c : cases) {
        pc::settings().failVbe = 1u << 2;
        pc::settings().failVbeCount = c.failures;
        power();
        EXPECT_EQ(VesaApi::setMode(0x101), c.result) << c.failures;
        EXPECT_EQ(pc::card().graphics, c.result == 1);
        if (!c.result) {
            EXPECT_STREQ(VesaApi::getErrorMessage(), "VESA function failed!");
        }
    }
    short mode = 0;
    pc::settings() = pc::Settings{};
    power();
    ASSERT_EQ(VesaApi::setMode(0x103), 1);
    ASSERT_EQ(VesaApi::getMode(&mode), 1);
    EXPECT_EQ(mode, 0x103);
}

// Departs from taking the new mode's information before the mode is set: when the card refuses
// the mode, the banking of the mode still in force stays (16 units a bank, not the refused
// mode's 1), so a bank switch still lands where that mode's bank lies.
TEST_F(VesaTest, ARefusedModeKeepsTheBankingOfTheModeInForce)
{
    pc::settings().granularityKB = 4;
    power();
    ASSERT_EQ(VesaApi::setMode(0x101), 1);
    ASSERT_EQ(VesaApi::modeInfo.winGranularity, 4);
    pc::settings().granularityKB = 64;
    pc::settings().failVbe = 1u << 2;
    pc::settings().failVbeCount = 2;  // the set and its one retry
    EXPECT_EQ(VesaApi::setMode(0x103), 0);
    EXPECT_EQ(VesaApi::modeInfo.winGranularity, 4);
    EXPECT_EQ(VesaApi::blockPerBank, 16);
    pc::card().logBanks = true;
    EXPECT_EQ(VesaApi::setBank(3), 3);
    EXPECT_EQ(pc::card().bankLog, std::vector<uint32_t>{48});
    short mode = 0;
    ASSERT_EQ(VesaApi::getMode(&mode), 1);
    EXPECT_EQ(mode, 0x101);
}

TEST_F(VesaTest, GranularitySetsUnitsPerBank)
{
    struct Case {
        uint16_t granularityKB;
        short result;
        int16_t blockPerBank;
        uint32_t unitsForBank3;
    } cases[] = {
        {4, 1, 16, 48},
        {64, 1, 1, 3},
        {0, 1, 1, 3},    // 0 is taken as 64 KB
        {128, 0, 0, 0},  // a window larger than a bank cannot be banked
        // Departs from 64 / 24 = 2 units a bank: banks 48 KB apart would draw over each other.
        {24, 0, 0, 0},
    };
    for (const Case& c : cases) {
        pc::settings().granularityKB = 4;
        power();
        ASSERT_EQ(VesaApi::setMode(0x101), 1);  // the mode in force: 16 units a bank
        pc::settings().granularityKB = c.granularityKB;
        pc::card().logBanks = true;
        EXPECT_EQ(VesaApi::setMode(0x101), c.result) << c.granularityKB;
        if (!c.result) {
            EXPECT_STREQ(VesaApi::getErrorMessage(), "Unsupported window granularity!");
            EXPECT_EQ(VesaApi::blockPerBank, 16) << "a refused mode keeps the old banking";
            continue;
        }
        EXPECT_EQ(VesaApi::blockPerBank, c.blockPerBank);
        if (c.granularityKB) {
            EXPECT_EQ(VesaApi::setBank(3), 3);
            EXPECT_EQ(pc::card().bankLog, std::vector<uint32_t>{c.unitsForBank3});
        }
    }
}

TEST_F(VesaTest, BankSwitchUsesEveryUsableWindowAndReadsBackOnFailure)
{
    struct Case {
        bool a, b;
        std::vector<uint32_t> log;  // window << 24 | units
    } cases[] = {
        {true, false, {0x00000002}},
        {false, true, {0x01000002}},
        {true, true, {0x00000002, 0x01000002}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        pc::settings().windowA = c.a;
        pc::settings().windowB = c.b;
        power();
        ASSERT_EQ(VesaApi::setMode(0x101), 1);
        pc::card().logBanks = true;
        EXPECT_EQ(VesaApi::setBank(2), 2);
        EXPECT_EQ(pc::card().bankLog, c.log);
        // Bank 100 lies past the 4 MB: the switch fails and the bank really in place comes
        // back (with no usable window nothing is called and the bank is taken as set).
        EXPECT_EQ(VesaApi::setBank(100), (c.a || c.b) ? 2 : 100) << c.a << c.b;
        if (c.a || c.b) {
            EXPECT_STREQ(VesaApi::getErrorMessage(), "VESA function failed!");
        }
    }
}

TEST_F(VesaTest, ScanWidthAndDisplayStart)
{
    ASSERT_EQ(VesaApi::setMode(0x101), 1);
    short x = -1, y = -1;
    ASSERT_EQ(VesaApi::setStartPoint(0, 100), 1);
    ASSERT_EQ(VesaApi::getStartPoint(&x, &y), 1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 100);

    short width = 1024, w = 0, h = 0;
    ASSERT_EQ(VesaApi::setScanWidth(&width), 1);
    EXPECT_EQ(width, 1024);
    ASSERT_EQ(VesaApi::getVirtualSize(&w, &h), 1);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 4096);  // 4 MB of 1024-byte lines
    EXPECT_EQ(VesaApi::winSize(), 64);

    pc::settings().failVbe = 1u << 7;
    EXPECT_EQ(VesaApi::getStartPoint(&x, &y), 0);
    EXPECT_STREQ(VesaApi::getErrorMessage(), "VESA function failed!");
}

}  // namespace
