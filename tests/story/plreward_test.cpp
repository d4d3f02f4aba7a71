// What a won story battle gives: life and experience by level, the enemies' life, money,
// experience by the elements' relation, levels gained (several at once, up to 60), the bonus
// draw, and the art for the books.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pl_fixture.h"

using namespace story;

namespace {

class PlRewardTest : public pltest::PlRulesFixture {};

TEST_F(PlRewardTest, LifeAndExperienceByLevel)
{
    PlRules& r = start(7, {0});
    ROLE_STATS& s = row(162);  // the empty row: attributes 0, so k = 66 / 6 = 11
    s.attr1 = s.attr2 = s.attr3 = 0;
    struct Case {
        short level;
        int32_t party, enemy;
    };
    // Party: the sum of 11 i + 55; enemies: of 12 i + 66, over i < level (at most 60).
    const Case cases[] = {
        {0, 0, 0}, {1, 55, 66}, {3, 198, 234}, {60, 22770, 25200}, {70, 22770, 25200}};
    for (const Case& c : cases) {
        EXPECT_EQ(r.hpForLevel(kPartySide, 162, c.level), c.party) << c.level;
        EXPECT_EQ(r.hpForLevel(kEnemySide, 162, c.level), c.enemy) << c.level;
    }
    struct Exp {
        short n;
        int32_t need;
    };
    for (const Exp e : {Exp{0, 0}, Exp{1, 36}, Exp{2, 80}, Exp{10, 720}, Exp{61, 16836}})
        EXPECT_EQ(PlRules::expForLevel(e.n), e.need) << e.n;

    // An enemy's life by the battle: 234 at level 3, and random % 100 (7 here) added.
    struct Enemy {
        short battleId;
        int32_t life;
    };
    for (const Enemy e : {Enemy{-1, 592}, Enemy{20, 358}, Enemy{7, 299}, Enemy{1, 234}}) {
        r.battleId = e.battleId;
        dice.set({7});
        r.setLevel(kEnemySide, 162, 3, true);
        EXPECT_EQ(s.maxLife, e.life) << e.battleId;
        EXPECT_EQ(s.life, e.life) << e.battleId;
    }
    r.setLevel(kEnemySide, 162, 75, false);
    EXPECT_EQ(s.level, 60);
    // Row 0 is a role like any other: with its attributes at 0, 234 at level 3 in battle 1.
    ROLE_STATS& first = row(0);
    first.attr1 = first.attr2 = first.attr3 = 0;
    r.battleId = 1;
    r.setLevel(kEnemySide, 0, 3, true);
    EXPECT_EQ(first.level, 3);
    EXPECT_EQ(first.maxLife, 234);
    EXPECT_EQ(first.life, 234);
    // Departs on purpose: a level of 0 would set up a foe with no life, beaten before the
    // battle starts; it fights at level 1 instead (66 in battle 1, which adds nothing).
    r.battleId = 1;
    r.setLevel(kEnemySide, 162, 0, true);
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.maxLife, 66);
    EXPECT_EQ(s.life, 66);
}

TEST_F(PlRewardTest, MoneyGrowsWithTheEnemiesAndThePartysLevel)
{
    struct Case {
        short battleId;
        int draw;
        int32_t money;
    };
    // Two enemies, a party of average level 10: (2 + 30) x 4 + random % 30, x 3 in a table
    // battle.
    const Case cases[] = {{-1, 0, 128}, {-1, 29, 157}, {-1, 30, 128}, {9, 0, 384}, {9, 29, 471}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.battleId);
        SetUp();
        row(5).level = 10;
        row(9).level = 10;
        PlRules& r = start(c.battleId, {5, 9}, 66, {1, 0, 0});
        ASSERT_EQ(r.anti_peo_max, 2);
        dice.set({c.draw}, 1);
        r.rewards();
        EXPECT_EQ(params.money, c.money);
        ASSERT_FALSE(show.messages.empty());
        EXPECT_EQ(show.messages.front(), 554);
        r.end();
        rules.reset();
    }
}

TEST_F(PlRewardTest, ThePartysAverageLevelIsTruncated)
{
    // Levels 10 and 11: 21 / 2 = 10, so (2 + 30) x 4 + 0 = 128 in a random battle.
    row(5).level = 10;
    row(9).level = 11;
    PlRules& r = start(-1, {5, 9}, 66, {1, 0, 0});
    ASSERT_EQ(r.anti_peo_max, 2);
    dice.set({0}, 1);
    r.rewards();
    EXPECT_EQ(params.money, 128);
}

TEST_F(PlRewardTest, ExperienceRaisesLevelsUpTo60)
{
    struct Case {
        const char* what;
        short level;
        int extraLevels;  // the experience given covers this many levels, plus 5
        short levelAfter;
        std::vector<short> messages;  // of the member, in order
        int levelSounds;
    };
    // Reaching 60 with the experience of a 61st level, the need of that one is paid too, with
    // the level's sound, and the level stays 60.
    const Case cases[] = {
        {"short of the next level", 10, 0, 10, {577}, 0},
        {"one level", 10, 1, 11, {558}, 1},
        {"three levels in one battle", 10, 3, 13, {558, 558, 558}, 3},
        {"60 is the last", 58, 3, 60, {558, 606}, 3},
        {"a member at 60 gains nothing", 60, 1, 60, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        pdataObj().setLevel(3, c.level);
        PlRules& r = start(7, {3});
        const int32_t gain = r.expGained(3);
        ASSERT_GT(gain, 0);
        int32_t exp = 5 - gain;
        for (int k = 1; k <= c.extraLevels; ++k)
            exp += PlRules::expForLevel(short(c.level + k));
        row(3).exp = exp;
        const int32_t expBefore = row(3).exp;
        r.stats(kEnemySide, 0).life = 0;
        dice.set({}, 0);
        r.rewards();
        std::vector<short> mine;
        for (short m : show.messages)
            if (m == 577 || m == 558 || m == 606)
                mine.push_back(m);
        EXPECT_EQ(mine, c.messages);
        EXPECT_EQ(row(3).level, c.levelAfter);
        if (c.level == 60) {
            EXPECT_EQ(row(3).exp, expBefore) << "nothing gained";
        } else {
            EXPECT_EQ(row(3).exp, 5) << "each level cost the next one's experience";
        }
        std::vector<std::string> sounds;
        for (const std::string& e : show.events)
            if (e == "sound wav\\level.wav")
                sounds.push_back(e);
        EXPECT_EQ(sounds, std::vector<std::string>(size_t(c.levelSounds), "sound wav\\level.wav"));
        EXPECT_EQ(row(3).maxLife, r.hpForLevel(kPartySide, 3, row(3).level));
        if (c.levelAfter > c.level) {
            EXPECT_EQ(row(3).life, row(3).maxLife);
        }
        r.end();
        rules.reset();
    }
}

// What the level messages say, each for 300 ticks. Role 3 with its three attributes at 0 gains
// nothing (a3 0), so the experience given is all it has; k = 66 / 6 = 11, and the party's life
// for level n is the sum of 11 i + 55 over i < n: 1045 at 10, 1210 at 11, 22,066 at 59 and
// 22,770 at 60. Needs (4 n^2 + 32 n): 836 for level 11, 960 for 12, 16,320 for 60.
TEST_F(PlRewardTest, TheLevelMessagesNameTheMemberAndTheirNumbers)
{
    struct Case {
        const char* what;
        short level;
        int32_t maxLife, exp;
        std::string line;
    };
    const Case cases[] = {
        {"short of level 11 by 736", 10, 1045, 100,
         "msg 577 ticks 300 names 4 0 0 0 0 numbers 0 736 0 0 0"},
        {"level 11: 165 more life, 953 short of 12", 10, 1045, 836 + 7,
         "msg 558 ticks 300 names 4 0 0 0 0 numbers 11 165 953 0 0"},
        {"level 60: 704 more life", 59, 22066, 16320,
         "msg 606 ticks 300 names 4 0 0 0 0 numbers 60 704 0 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ROLE_STATS& s = row(3);
        s.attr1 = s.attr2 = s.attr3 = 0;
        s.level = c.level;
        s.maxLife = c.maxLife;
        s.exp = c.exp;
        PlRules& r = start(7, {3});
        r.stats(kEnemySide, 0).life = 0;
        dice.set({}, 0);
        r.rewards();
        std::vector<std::string> lines;
        for (const std::string& e : show.events)
            if (e.rfind("msg 577", 0) == 0 || e.rfind("msg 558", 0) == 0 ||
                e.rfind("msg 606", 0) == 0)
                lines.push_back(e);
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        r.end();
        rules.reset();
    }
}

TEST_F(PlRewardTest, ExperienceGained)
{
    // Battle 7: three enemies, the first with life L: b = (0.4 x 3 + 4) x L; the strongest is
    // the first of the highest level (level 12 all); x = b / (3 x 12 + 115) x a3 / 20, x 0.4 in
    // a table battle, then the element relation (party element 16 against enemy 0's 8: 1,
    // x 0.8).
    PlRules& r = start(7, {0});
    r.stats(kEnemySide, 0).maxLife = 1000;
    row(0).attr3 = 86;
    row(0).element = 16;
    r.stats(kEnemySide, 0).element = 8;
    // b = 5200; 5200 / 151 = 34; x 86 / 20 = 146; x 0.4 = 58; x 0.8 = 46.
    EXPECT_EQ(r.expGained(0), 46);
    r.stats(kEnemySide, 0).element = 4;  // 16 against 4: 2, x 1.2
    EXPECT_EQ(r.expGained(0), 69);
    r.stats(kEnemySide, 0).element = 2;  // 16 against 2: 0, unchanged
    EXPECT_EQ(r.expGained(0), 58);
    r.battleId = -1;
    EXPECT_EQ(r.expGained(0), 30) << "x 0.21 in a random battle";
    r.battleId = 20;
    EXPECT_EQ(r.expGained(0), 32) << "x 0.22 in battle 20";
}

// The experience relation, a cycle of its own apart from the damage's: every member element
// against every enemy element, and elements outside the five.
TEST(PlRewardRelation, TheExperienceRelationOfEveryPairOfElements)
{
    // Row: the member's element; column: the enemy's, in the order 1, 2, 4, 8, 16. 1 against 8
    // gives 2, against 4 gives 0; 2: 16 and 8; 4: 1 and 16; 8: 2 and 1; 16: 4 and 2.
    const short relation[5][5] = {
        {1, 1, 0, 2, 1},  // 1
        {1, 1, 1, 0, 2},  // 2
        {2, 1, 1, 1, 0},  // 4
        {0, 2, 1, 1, 1},  // 8
        {1, 0, 2, 1, 1},  // 16
    };
    pltest::expectElementTable(PlRules::expRelation, relation);
}

TEST_F(PlRewardTest, ABonusOfEachKind)
{
    struct Case {
        const char* what;
        short kind;
        std::function<void()> before;
        std::function<void()> check;
        short message;  // 0 none
    };
    const Case cases[] = {
        {"kind 1: ability bit 1", 1, [] { row(3).abilities = 0; },
         [] { EXPECT_EQ(row(3).abilities, 1); }, 583},
        {"kind 8: ability bit 128", 8, [] { row(3).abilities = 0; },
         [] { EXPECT_EQ(row(3).abilities, 128); }, 590},
        {"a bit already held is lost silently", 2, [] { row(3).abilities = 2; },
         [] { EXPECT_EQ(row(3).abilities, 2); }, 0},
        {"kind 9: element change bit 1", 9, [] { row(3).elementMask = 16; },
         [] { EXPECT_EQ(row(3).elementMask, 17); }, 591},
        {"kind 13: element change bit 16", 13, [] { row(3).elementMask = 1; },
         [] { EXPECT_EQ(row(3).elementMask, 17); }, 595},
        {"kind 14: a point of a1", 14, [] { row(3).attr1 = 50; },
         [] { EXPECT_EQ(row(3).attr1, 51); }, 559},
        {"kind 15: a point of a2", 15, [] { row(3).attr2 = 50; },
         [] { EXPECT_EQ(row(3).attr2, 51); }, 560},
        {"kind 16: magic", 16, [] { row(3).magic = 99; }, [] { EXPECT_EQ(row(3).magic, 100); },
         561},
        {"kind 17: resistance", 17, [] { row(3).resistance = 70; },
         [] { EXPECT_EQ(row(3).resistance, 71); }, 562},
        {"kind 17 at 100: nothing", 17, [] { row(3).resistance = 100; },
         [] { EXPECT_EQ(row(3).resistance, 100); }, 0},
        {"kind 18: an item", 18, nullptr, [] { EXPECT_GE(pdataObj().findItem(83), 0); }, 598},
        {"kind 18 with 64 items held: lost silently", 18,
         [] {
             for (auto& item : pdState.items)
                 item = 88;
             pdState.itemCount = kInventory;
         },
         [] { EXPECT_EQ(pdataObj().findItem(83), -1); }, 0},
        {"kind 0: nothing", 0, nullptr, nullptr, 0},
        {"kind 19: nothing", 19, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.before)
            c.before();
        PlRules& r = start(7, {3});
        dice.set({0, 3}, 0);  // kind 18: item 80 + (3 & 7)
        r.bonus(c.kind, 3);
        if (c.check)
            c.check();
        if (c.message) {
            EXPECT_EQ(show.messages, std::vector<short>{c.message});
        } else {
            EXPECT_TRUE(show.messages.empty());
        }
        r.end();
        rules.reset();
    }
}

TEST_F(PlRewardTest, TheItemBonusTakesOneOfTwoRanges)
{
    struct Case {
        int half, pick;
        short item;
    };
    // Half the time 80 + (random & 7), else 93 + (random & 3): 11 & 7 = 3, 6 & 3 = 2.
    for (const Case c : {Case{0, 11, 83}, Case{1, 6, 95}}) {
        SCOPED_TRACE(c.item);
        SetUp();
        PlRules& r = start(7, {3});
        dice.set({c.half, c.pick}, 0);
        r.bonus(18, 3);
        EXPECT_GE(pdataObj().findItem(c.item), 0);
        EXPECT_EQ(show.messages, std::vector<short>{598});
        r.end();
        rules.reset();
    }
}

TEST_F(PlRewardTest, TheBonusDrawFollowsA3)
{
    // w = 6000 - 40 a3; r = random % w: 101..119 kind 1, 100 k + 1 .. 100 k + 29 kind k.
    struct Case {
        int r;
        short abilities;  // after, from 0
        int32_t attr1;    // after, from 50
    };
    // 4101 and 4201 are 101 and 201 past w; 202 and 303 give kinds 2 and 3 like any other
    // place of their hundreds.
    const Case cases[] = {{101, 1, 50},  {119, 1, 50},  {120, 0, 50}, {100, 0, 50},
                          {201, 2, 50},  {229, 2, 50},  {230, 0, 50}, {1401, 0, 51},
                          {4101, 1, 50}, {4201, 2, 50}, {202, 2, 50}, {303, 4, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        SetUp();
        pdataObj().setLevel(3, 10);
        row(3).abilities = 0;
        row(3).attr1 = 50;
        row(3).attr3 = 50;  // w = 4000
        PlRules& r = start(7, {3});
        r.stats(kEnemySide, 0).life = 0;
        dice.set({0, c.r}, 0);  // money, then the bonus draw (no level here)
        r.rewards();
        EXPECT_EQ(row(3).abilities, c.abilities);
        EXPECT_EQ(row(3).attr1, c.attr1);
        r.end();
        rules.reset();
    }
}

TEST_F(PlRewardTest, ASkillIsLearnedAtItsLevelWhenItsConditionHolds)
{
    // Role 1 knows skills 5 (level 11), 62 (29, waits for flag 80) and 6 (13, flag 582).
    struct Case {
        const char* what;
        short level;
        short flag;  // set before, -1 none
        short learned;
    };
    const Case cases[] = {
        {"at the skill's level", 11, -1, 5},
        {"at no skill's level nothing", 12, -1, -1},
        {"a skill waiting for its flag is not learned", 29, -1, -1},
        {"it is once the flag is set", 29, 80, 62},
        {"another's flag", 13, 582, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.flag >= 0)
            pdState.flags[c.flag] = 1;
        PlRules& r = start(7, {1});
        r.learnSkillsAt(1, c.level);
        if (c.learned < 0) {
            EXPECT_TRUE(show.events.empty());
        } else {
            const std::vector<std::string> expected = {"sound wav\\learn.wav",
                                                       "msg 531 ticks 120 names 2 " +
                                                           std::to_string(c.learned + 610) +
                                                           " 0 0 0 numbers 0 0 0 0 0"};
            EXPECT_EQ(show.events, expected);
        }
        r.end();
        rules.reset();
    }
    // Role 4 knows four skills (11, 12, 14 and 7), none of level 3: at level 3 it learns
    // nothing, whatever lies past the end of its list (skill 0 is of level 3).
    SetUp();
    PlRules& r = start(7, {4});
    r.learnSkillsAt(4, 3);
    EXPECT_TRUE(show.events.empty());
}

// The art's kind is the element's place among 1, 2, 4, 8 (another element: 4); a draw of 5..25
// keeps it, 26..29 makes it 4, 0..4 draws a kind. Table battle 7: the grade is random & 1.
TEST_F(PlRewardTest, TheArtsKindByTheEnemysElementAndTheDraw)
{
    struct Case {
        short element;
        std::vector<int> dice;  // enemy, r, [kind], grade
        short art;
    };
    const Case cases[] = {
        {1, {0, 10, 0}, 0},  {2, {0, 25, 1}, 4},    {4, {0, 5, 0}, 6},   {16, {0, 10, 1}, 13},
        {1, {0, 26, 0}, 12}, {2, {0, 4, 3, 1}, 10}, {8, {0, 29, 1}, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.element) + " r " + std::to_string(c.dice[1]));
        SetUp();
        PlRules& r = start(7, {3}, 102, {0, 0, 0, 0});
        pdState.flags[93] = 0;
        for (short i = 0; i < r.anti_peo_max; ++i)
            r.stats(kEnemySide, i).element = c.element;
        for (short item = 98; item <= 102; ++item)
            pdataObj().addItem(item);
        dice.set(c.dice, 0);
        r.learnArt();
        EXPECT_EQ(params.learnedArt, c.art);
        EXPECT_EQ(show.messages, std::vector<short>{short(534 + c.art)});
        r.end();
        rules.reset();
    }
}

TEST_F(PlRewardTest, TheArtLearnedAfterABattle)
{
    struct Case {
        const char* what;
        short battleId;
        std::vector<int> dice;
        bool book;  // the party holds the book the art goes into
        short art;
        short message;
        bool flag93 = false;  // set, with 96 clear: half the time any kind and grade
    };
    const Case cases[] = {
        {"a random battle teaches nothing one time in three", -1, {0}, true, -1, 0},
        // Enemy 0 (element 8: kind 3), r 10 keeps it, grade random & 1: art 3 x 3 + 1.
        {"the element of a random enemy", 7, {0, 10, 1}, true, 10, 544},
        {"without its book the art is not filed", 7, {0, 10, 1}, false, 10, 0},
        {"r 26..29 gives kind 4", 7, {0, 27, 0}, true, 12, 546},
        // r 0..4: kind random % 5.
        {"r 0..4 a random kind", 7, {0, 3, 1, 0}, true, 3, 537},
        {"a random battle's grade is 2", -1, {1, 0, 10}, true, 11, 545},
        // Flag 93: kind random % 5 (2), grade random % 3, in a table battle random & 1 again.
        {"flag 93: any kind", 7, {0, 10, 0, 2, 2, 1}, true, 7, 541, true},
        {"any grade in a random battle", -1, {1, 0, 10, 0, 4, 1}, true, 13, 547, true},
        {"or, half the time, as without it", -1, {1, 0, 10, 1}, true, 11, 545, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        PlRules& r = start(c.battleId, {3}, 102, {0, 0, 0, 0});
        pdState.flags[93] = c.flag93 ? 1 : 0;
        pdState.flags[96] = 0;
        for (short i = 0; i < r.anti_peo_max; ++i)
            r.stats(kEnemySide, i).element = 8;
        if (c.book)
            for (short item = 98; item <= 102; ++item)
                pdataObj().addItem(item);
        dice.set(c.dice, 0);
        r.learnArt();
        EXPECT_EQ(params.learnedArt, c.art);
        if (c.message) {
            EXPECT_EQ(show.messages, std::vector<short>{c.message});
        } else {
            EXPECT_TRUE(show.messages.empty());
        }
        r.end();
        rules.reset();
    }
}

}  // namespace
