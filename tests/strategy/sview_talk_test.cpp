// Talks on the map view: who answers, which talk number wins and how a speech given once is
// repeated, recruiting and its costs, the advice rule, small talk, the seven teachers, the
// exchange of goods and the court's reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scriptview.h"
#include "strategy/sview_talk.h"
#include "talkfixture.h"

namespace {

using Sentences = std::vector<short>;

// The special attack of the officer's own row among the first 20, -1 for none.
short specialOf(short officer)
{
    short s = -1;
    for (int row = 0; row < kOwnSpecials; ++row)
        if (gofu_data[row].peoId == officer)
            s = gofu_data[row].number;
    return s;
}

// A random source that always draws the same share of its range (0..99 of every 100).
stalk::Random fixedDraw(int percent)
{
    return [percent](int n) { return n * percent / 100; };
}

TEST_F(TalkTest, TheFirstPersonInTheBoxOneToThreeCellsAheadAnswers)
{
    struct Case {
        short cells;
        short answered;
    } cases[] = {{1, 1}, {3, 1}, {4, 0}, {0, 0}};
    for (const Case& c : cases) {
        view->clear();
        personAhead(235, {{0, 171}}, c.cells);
        EXPECT_EQ(view->talk(), c.answered) << c.cells << " cells ahead";
        EXPECT_EQ(view->said.size(), size_t(c.answered));
    }
    // Two people in the box: the one in the lower slot answers and turns to the lead.
    personAhead(235, {{0, 171}}, 3);
    ROLE_RECORD r = blankRoleRecord();
    r.id = r.person = 236;
    r.x = partyRoles[0].getX();
    r.y = short(partyRoles[0].getY() + 1);
    r.entries[0] = {0, 172};
    view->addSceneRole(&r);
    view->clear();
    ASSERT_EQ(view->talk(), 1);
    ASSERT_EQ(view->said.size(), 1u);
    EXPECT_EQ(view->said[0].officer, 235);
    EXPECT_EQ(sceneRoles[sd.findSceneRole(235)].getFacing(), 0) << "faces the lead";
}

TEST_F(TalkTest, TheLastKeyWhoseFlagIsSetDecidesAndASpeechIsGivenOnce)
{
    struct Case {
        const char* what;
        std::vector<std::pair<short, short>> talks;
        std::vector<short> flags;
        short sentence;
    } cases[] = {
        {"no flag: the plain key", {{0, 180}, {12, 181}}, {}, 1290},
        {"a set flag", {{0, 180}, {12, 181}}, {12}, 1291},
        {"the last set flag wins", {{0, 180}, {13, 182}, {12, 181}}, {12, 13}, 1291},
        {"the first key counts too", {{12, 181}, {0, 180}}, {12}, 1291},
        {"keys past the flags count for nothing", {{0, 180}, {1024, 181}}, {}, 1290},
        {"the welcome names the city", {{0, 0}}, {}, 1110},
    };
    for (const Case& c : cases) {
        std::fill(std::begin(sdState.flags), std::end(sdState.flags), int16_t(0));
        std::fill(std::begin(sdState.talked), std::end(sdState.talked), int16_t(0));
        for (short f : c.flags)
            sdState.flags[f] = 1;
        sdState.homeCity = city;
        view->clear();
        personAhead(235, c.talks);
        ASSERT_EQ(view->talk(), 1) << c.what;
        ASSERT_EQ(view->sentences(), Sentences{c.sentence}) << c.what;
        if (c.sentence == 1110) {
            EXPECT_EQ(view->said[0].subs[0], 270 + city) << c.what;
        } else {
            EXPECT_EQ(view->said[0].subs[0], 320 + 235) << c.what;
        }
    }
    // A speech said once; in between he makes small talk; then he repeats his last speech
    // (the small talk), not the first.
    std::fill(std::begin(sdState.talked), std::end(sdState.talked), int16_t(0));
    personAhead(235, {{0, 1001}, {0, 180}});  // the values take turns from the second
    view->clear();
    for (int i = 0; i < 3; ++i)
        view->talk();
    const Sentences s = view->sentences();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0], 1290);
    EXPECT_TRUE(s[1] >= 1201 && s[1] <= 1210) << s[1];
    EXPECT_EQ(s[2], s[1]);
    EXPECT_EQ(sdState.talked[180], 1);
}

// Recruiting: the terms by attitude and the draw, then what joining costs.
TEST_F(TalkTest, RecruitTermsFollowTheAttitudeAndTheDraw)
{
    const short lord = sd.kingIndex(0);
    struct Case {
        int reputation, affinityGap;
        short officer;
        int draw;
        stalk::RecruitTerms terms;
    } cases[] = {
        {99, 0, 100, 0, {0, 728, 2000, false}},     // no name: money only, 2000
        {100, 5, 100, 0, {2, -1, 0, false}},        // a kindred spirit joins at once
        {100, 20, 100, 49, {1, 729, 0, true}},      // half the time he asks for the jade
        {100, 20, 100, 50, {1, 728, 1000, false}},  // the other half 1000
        {100, 5, 4, 99, {1, 729, 0, true}},         // officer 4 always wants the jade
        {99, 70, 4, 99, {1, 729, 0, true}},
    };
    for (const Case& c : cases) {
        kingList.kings[lord].reputation = c.reputation;
        officerTable[c.officer].affinity = short((officerTable[0].affinity + c.affinityGap) % 150);
        const stalk::RecruitTerms t = stalk::recruitTerms(c.officer, fixedDraw(c.draw));
        EXPECT_EQ(t.attitude, c.terms.attitude) << c.officer << " " << c.reputation;
        EXPECT_EQ(t.sentence, c.terms.sentence) << c.officer << " " << c.reputation;
        EXPECT_EQ(t.cost, c.terms.cost) << c.officer << " " << c.reputation;
        EXPECT_EQ(t.gift, c.terms.gift) << c.officer << " " << c.reputation;
    }
}

TEST_F(TalkTest, RecruitingPaysOnlyForAPlaceInTheParty)
{
    constexpr short kFree = 100;
    const short lord = sd.kingIndex(0);
    struct Case {
        const char* what;
        int reputation;  // 99: attitude 0 (2000); 100 with a kindred spirit: joins free
        short officer;
        int32_t money;
        bool jade, fullParty;
        short answer;
        bool joins;
        int32_t moneyAfter;
        Sentences said;
    } cases[] = {
        {"too little money", 99, kFree, 1999, false, false, 0, false, 1999, {1140, 728, 757}},
        {"paid", 99, kFree, 2000, false, false, 0, true, 0, {1140, 728, 1141}},
        {"declined", 99, kFree, 5000, false, false, 1, false, 5000, {1140, 728}},
        {"cancelled", 99, kFree, 5000, false, false, -1, false, 5000, {1140, 728}},
        {"joins at once", 100, kFree, 0, false, false, 0, true, 0, {1140, 1141}},
        {"the jade", 100, 4, 0, true, false, 0, true, 0, {1140, 729, 1141}},
        {"no jade", 100, 4, 0, false, false, 0, false, 0, {1140, 729, 821}},
        {"a full party pays nothing", 99, kFree, 5000, false, true, 0, false, 5000, {1140}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kingList.kings[lord].reputation = c.reputation;
        money() = c.money;
        storeHolds(c.jade ? std::initializer_list<short>{9} : std::initializer_list<short>{});
        OFFICER_RECORD& o = officerTable[c.officer];
        o.city = city;
        o.status = -1;
        o.affinity = officerTable[0].affinity;
        o.trinket = -1;
        sd.refreshParty();
        for (short k = 200; c.fullParty && sdState.partyCount < kPartyRoles; ++k) {
            officerTable[k].city = city;
            sd.addPartyMember(k, 1, 1);
        }
        const short members = sdState.partyCount;
        personAhead(c.officer, {{0, 30}});
        view->clear();
        view->answers = {c.answer};
        ASSERT_EQ(view->talk(), 1);
        EXPECT_EQ(view->sentences(), c.said);
        // His speech names him twice; the question names the city and him, with the price
        // when money is asked, and the answer is yes (730) or no (731); joining, he names
        // himself.
        const int16_t him = int16_t(320 + c.officer);
        ASSERT_FALSE(view->said.empty());
        EXPECT_EQ(view->said[0].subs, (std::vector<int16_t>{him, him}));
        if (c.said.size() > 1 && (c.said[1] == 728 || c.said[1] == 729)) {
            const TalkView::Said& q = view->said[1];
            EXPECT_EQ(q.subs, (std::vector<int16_t>{int16_t(270 + sdState.homeCity), him}));
            EXPECT_EQ(q.numbers,
                      c.said[1] == 728 ? std::vector<int32_t>{2000} : std::vector<int32_t>{});
            ASSERT_FALSE(view->lists.empty());
            EXPECT_EQ(view->lists[0], (std::vector<int32_t>{730, 731}));
        }
        if (c.joins) {
            EXPECT_EQ(view->said.back().sentence, 1141);
            EXPECT_EQ(view->said.back().subs, (std::vector<int16_t>{him}));
        }
        EXPECT_EQ(money(), c.moneyAfter);
        EXPECT_EQ(sd.isInParty(c.officer), c.joins ? 1 : 0);
        EXPECT_EQ(sdState.partyCount, members + (c.joins ? 1 : 0));
        EXPECT_EQ(o.status, c.joins ? 1 : -1);
        EXPECT_EQ(sd.findSceneRole(c.officer) >= 0, !c.joins) << "leaves the scene on joining";
        if (c.jade) {
            EXPECT_EQ(pieces(9), 0) << "the jade is given";
        }
        // The next case starts from the lord's party alone.
        for (short k = 1; k < kPartyRoles; ++k)
            partyRoles[k].setup(nullptr, nullptr);
        sdState.partyCount = 1;
        for (short k = 200; k < 215; ++k)
            officerTable[k].city = kCityNone;
        o.status = -1;
    }
}

// The advice: the first proposal is taken, each later one replaces it one time in five.
TEST_F(TalkTest, AdviceTakesTheFirstProposalAndALaterOneInFive)
{
    clearWorld();
    // The city stronger than its neighbours, nobody allied, no officers anywhere: the first
    // proposal is "no allies" (1308) and the last "attack the weaker neighbour" (1324).
    const short x = city;
    cityTable[x].garrison = 1000;
    cityTable[x].grain = 100000;
    cityTable[x].defence = 150;
    cityTable[x].loyalty = 170;
    const short first = CITY_ADJACENCY[x].neighbours[0];
    struct Case {
        int draw;
        short sentence;
        int16_t insert;
    } cases[] = {
        {99, 1308, 320 + 235},
        {20, 1308, 320 + 235},
        {19, 1324, int16_t(270 + first)},
        {0, 1324, int16_t(270 + first)},
    };
    for (const Case& c : cases) {
        const stalk::Advice a = stalk::adviceFor(x, 235, fixedDraw(c.draw));
        EXPECT_EQ(a.sentence, c.sentence) << c.draw;
        EXPECT_EQ(a.insert, c.insert) << c.draw;
    }
    // A stronger neighbour is the first thing said, whatever follows it one time in five.
    cityTable[first].garrison = 5000;
    EXPECT_EQ(stalk::adviceFor(x, 235, fixedDraw(29)).sentence, 1306);
    EXPECT_EQ(stalk::adviceFor(x, 235, fixedDraw(99)).sentence, 1319);
}

// With every draw under 20 each later proposal replaces the one before, so the last rule that
// proposes is said. A city with no threat and no weaker neighbour, no officers and no lords
// anywhere: the grain for five times the garrison, walls below 100, trust below 150 or above
// 200, each told from its neighbouring value.
TEST_F(TalkTest, TheLastProposalStandsWhenEveryDrawIsUnderTwenty)
{
    clearWorld();
    const short x = city;
    struct Case {
        const char* what;
        int32_t grain;
        int16_t defence, loyalty;
        short sentence;
    } cases[] = {
        {"5 x 1000 above 4999 grain", 4999, 150, 170, 1315},
        {"5 x 1000 not above 5000 grain", 5000, 150, 170, 1316},
        {"walls of 99", 5000, 99, 170, 1318},
        {"walls of 100", 5000, 100, 170, 1316},
        {"trust of 149", 5000, 150, 149, 1321},
        {"trust of 150", 5000, 150, 150, 1316},
        {"trust of 200", 5000, 150, 200, 1316},
        {"trust of 201", 5000, 150, 201, 1322},
    };
    for (const Case& c : cases) {
        cityTable[x].garrison = 1000;
        cityTable[x].grain = c.grain;
        cityTable[x].defence = c.defence;
        cityTable[x].loyalty = c.loyalty;
        for (int i = 0; i < std::min<int>(CITY_ADJACENCY[x].count, 6); ++i)
            cityTable[CITY_ADJACENCY[x].neighbours[i]].garrison = 1000;
        EXPECT_EQ(stalk::adviceFor(x, 235, fixedDraw(0)).sentence, c.sentence) << c.what;
    }
}

// Three officers of the city above 230 in martial ask for war (1320), two do not. Nobody
// allied, so "no allies" (1308) comes first with no draw; then in the rules' order "few
// officers" (1310), "peace around" (1311), "grain enough" (1316) and, with three strong
// officers, 1320: the first four draws replace, every later one keeps what was said. With only
// two strong officers the fourth replacement is "the realm's bravest" (1325).
TEST_F(TalkTest, ThreeStrongOfficersInTheCityAskForWar)
{
    struct Case {
        short martial[3];
        short sentence;
    } cases[] = {
        {{231, 231, 231}, 1320},
        {{231, 231, 230}, 1325},
    };
    for (const Case& c : cases) {
        clearWorld();
        const short x = city;
        cityTable[x].garrison = 1000;
        cityTable[x].grain = 5000;
        cityTable[x].defence = 150;
        cityTable[x].loyalty = 170;
        for (int i = 0; i < std::min<int>(CITY_ADJACENCY[x].count, 6); ++i)
            cityTable[CITY_ADJACENCY[x].neighbours[i]].garrison = 1000;
        for (short k = 0; k < 3; ++k) {
            placeOfficer(short(40 + k), x, c.martial[k], 0);
            officerTable[40 + k].politics = 0;
            officerTable[40 + k].skillsB = 0;
        }
        int draws = 0;
        const stalk::Random firstFour = [&draws](int n) { return ++draws <= 4 ? 0 : n - 1; };
        const stalk::Advice a = stalk::adviceFor(x, 235, firstFour);
        EXPECT_EQ(a.sentence, c.sentence) << c.martial[2];
    }
}

TEST_F(TalkTest, AdviceOffACityIsAboutTheCityThePartyCameFrom)
{
    struct Case {
        short place, homeCity;
        bool aboutTheCity;
    } cases[] = {{2019, 19, true}, {2019, -1, false}, {3001, 19, true}};
    for (const Case& c : cases) {
        sdState.place = c.place;
        sdState.homeCity = c.homeCity;
        personAhead(235, {{0, 1000}});
        view->clear();
        ASSERT_EQ(view->talk(), 1);
        ASSERT_EQ(view->said.size(), 1u);
        const short s = view->said[0].sentence;
        if (c.aboutTheCity) {
            EXPECT_TRUE(s >= 1306 && s <= 1330) << s;
        } else {
            EXPECT_EQ(s, 1313);
            EXPECT_EQ(view->said[0].subs, (std::vector<int16_t>{320 + 235})) << "his own name";
        }
        EXPECT_EQ(sdState.officerNotes[235], s - 1110) << "the advice is his last speech";
    }
}

TEST_F(TalkTest, SmallTalkByScenarioAndOnTheRoad)
{
    struct Case {
        short scenario;
        bool leftCity;
        short low, high;
    } cases[] = {{0, false, 91, 100},  {1, false, 102, 113}, {2, false, 115, 126},
                 {3, false, 128, 139}, {4, false, 141, 152}, {5, false, 154, 165},
                 {0, true, 171, 194},  {5, true, 171, 194}};
    for (const Case& c : cases) {
        sdState.scenario = c.scenario;
        sdState.flags[12] = c.leftCity ? 1 : 0;
        EXPECT_EQ(stalk::chatterSpeech(fixedDraw(0)), c.low) << c.scenario << c.leftCity;
        EXPECT_EQ(stalk::chatterSpeech([](int n) { return n - 1; }), c.high)
            << c.scenario << c.leftCity;
    }
}

// Each teacher says his speeches, teaches the member chosen (the lead when the list is
// cancelled), and leaves the scene for good: the person spoken to leaves, whoever he is.
TEST_F(TalkTest, TheSevenTeachers)
{
    struct Case {
        short talk, flag;
        short answer;  // the member chosen; -1 cancels (the lead)
        bool known;    // the member knows it already
        Sentences said;
    } cases[] = {
        {246, 203, 1, false, {1356, 1357, 1358}},  {246, 203, 1, true, {1356, 1357, 1358, 1359}},
        {251, 200, -1, false, {1361, 1362, 1363}}, {251, 200, -1, true, {1361, 1362, 1363, 1364}},
        {256, 201, 0, false, {1366, 1367}},        {259, 202, 1, false, {1369, 1370, 1371}},
        {264, 204, 1, false, {1374, 1375, 1376}},  {264, 204, 1, true, {1374, 1375, 1376, 1377}},
        {269, 205, 1, false, {1379, 1380}},        {269, 205, 1, true, {1379, 1381}},
        {274, 206, 1, false, {1384, 1385, 1386}},  {274, 206, 1, true, {1384, 1385, 1386, 1387}},
    };
    sd.refreshParty();
    ASSERT_GE(sdState.partyCount, 2);
    const short second = partyRoles[1].getId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.talk);
        const short member = c.answer == -1 ? short(0) : partyRoles[c.answer].getId();
        OFFICER_RECORD& o = officerTable[member];
        const OFFICER_RECORD before = o;
        o.formations = int16_t(c.known ? 8191 : 0);
        o.skillsA = int16_t(c.known ? 255 : 0);
        o.skillsB = int16_t(c.known ? 128 : 0);
        o.special = int16_t(c.known ? 3 : -1);
        o.rank = int16_t(c.known ? 2 : 0);
        o.intellect = 250;
        officerTable[second].troops = 100;
        officerTable[second].wounded = 30;
        sdState.flags[c.flag] = 0;
        sdState.talked[c.talk] = 0;
        // Not the teacher the sample puts there: the one spoken to leaves all the same.
        personAhead(240, {{0, c.talk}});
        view->clear();
        view->answers = {c.answer};
        ASSERT_EQ(view->talk(), 1);
        EXPECT_EQ(view->sentences(), c.said);
        EXPECT_EQ(view->removed, std::vector<short>{240});
        EXPECT_EQ(sdState.flags[c.flag], 1);
        EXPECT_LT(sd.findSceneRole(240), 0);
        switch (c.talk) {
            case 246:
                EXPECT_EQ(o.formations != 0, true);
                // The formation learned, named in the second sentence (when it was said).
                if (view->said.size() >= 2 && !view->said[1].subs.empty())
                    EXPECT_EQ(view->said[1].subs[0] >= 231 && view->said[1].subs[0] <= 243, true);
                else
                    ADD_FAILURE() << "no formation named in a second sentence";
                break;
            case 251:
                EXPECT_NE(o.skillsA, 0);
                break;
            case 256:
                EXPECT_EQ(officerTable[second].troops, 130);
                EXPECT_EQ(officerTable[second].wounded, 0);
                break;
            case 259:
                EXPECT_EQ(o.intellect, 255) << "held at 255";
                break;
            case 264:
                EXPECT_EQ(o.skillsB, 128);
                break;
            case 269:
                EXPECT_EQ(o.special, c.known ? 3 : specialOf(member));
                break;
            case 274:
                EXPECT_EQ(o.rank, c.known ? 2 : 1);
                break;
            default:
                break;
        }
        const int16_t city0 = o.city;
        o = before;
        o.city = city0;
    }
}

TEST_F(TalkTest, TheExchangeTakesBothBookHalvesForTwoBlades)
{
    struct Case {
        std::initializer_list<short> store;
        bool traded;
    } cases[] = {{{84, 85}, true}, {{84}, false}, {{}, false}};
    for (const Case& c : cases) {
        storeHolds(c.store);
        sdState.talked[167] = 0;
        personAhead(247, {{0, 167}});
        view->clear();
        ASSERT_EQ(view->talk(), 1);
        EXPECT_EQ(view->sentences(), (c.traded ? Sentences{1277, 1279} : Sentences{1277}));
        EXPECT_EQ(sdState.talked[167], c.traded ? 1 : 0) << "he asks again until he has them";
        EXPECT_EQ(pieces(33), c.traded ? 1 : 0);
        EXPECT_EQ(pieces(34), c.traded ? 1 : 0);
        EXPECT_EQ(pieces(84) + pieces(85), c.traded ? 0 : int(c.store.size()));
    }
    // Once traded he repeats his thanks.
    storeHolds({84, 85});
    sdState.talked[167] = 1;
    sdState.officerNotes[247] = 169;
    view->clear();
    view->talk();
    EXPECT_EQ(view->sentences(), Sentences{1279});
    EXPECT_EQ(pieces(84), 1);
}

TEST_F(TalkTest, CourtReports)
{
    clearWorld();
    makeLord(0, 3, 1234);
    giveCity(4, 0);
    placeOfficer(0, 3, 100, 100, 1);
    placeOfficer(10, 3, 250, 60, 1);
    placeOfficer(11, 4, 60, 245, 1);
    // Another's officer, the bravest of all, second to officer 11 in wisdom: kind 9 names the
    // wisest and the bravest serving officers, whoever they serve.
    placeOfficer(12, 7, 251, 244, 1);
    officerTable[10].troops = 100;
    officerTable[10].wounded = 7;
    officerTable[10].food = 40;
    officerTable[11].formations = 8191;
    cityTable[3].recruits = 9;
    cityTable[4].grain = 500;
    struct Case {
        short kind;
        short sentence;
        std::vector<int16_t> subs;
        std::vector<int32_t> numbers;
    } cases[] = {
        {1, 1342, {330}, {2, 3}},       {2, 1343, {330}, {100, 7, 9}},
        {3, 1344, {330}, {40, 500}},    {4, 1345, {330}, {1234}},
        {5, 1346, {330}, {1, 1}},       {6, 1347, {330, 273, 274}, {}},
        {7, 1348, {330}, {1}},          {8, -1, {}, {}},
        {9, 1350, {330, 331, 332}, {}},
    };
    for (const Case& c : cases) {
        const stalk::Report r = stalk::reportFor(10, c.kind);
        EXPECT_EQ(r.sentence, c.sentence) << c.kind;
        if (r.sentence < 0)
            continue;
        std::vector<int16_t> subs;
        for (int16_t s : r.subs)
            if (s != -1)
                subs.push_back(s);
        EXPECT_EQ(subs, c.subs) << c.kind;
        std::vector<int32_t> numbers(r.numbers, r.numbers + c.numbers.size());
        EXPECT_EQ(numbers, c.numbers) << c.kind;
    }
    view->clear();
    view->reportTalk(10, 8);
    view->reportTalk(10, 4);
    EXPECT_EQ(view->sentences(), Sentences{1345}) << "kind 8 says nothing";
}

// Court report 6 names the player's best governed city, the highest sum of politics counted
// from 0, strictly greater winning: a city whose officers sum to 1 is named before one of 0, and
// where every city sums to 0 none is named. The most populous city follows it.
TEST_F(TalkTest, TheBestGovernedCityIsCountedFromNothing)
{
    struct Case {
        short politics0, politics10;
        std::vector<int16_t> subs;
    } cases[] = {
        {0, 1, {330, 274, 273}},
        {1, 0, {330, 273, 273}},
        {0, 0, {330, 273}},
    };
    for (const Case& c : cases) {
        clearWorld();
        makeLord(0, 3);
        giveCity(3, 0, 300000);
        giveCity(4, 0, 200000);
        placeOfficer(0, 3, 100, 100, 1);
        placeOfficer(10, 4, 60, 60, 1);
        officerTable[0].politics = c.politics0;
        officerTable[10].politics = c.politics10;
        const stalk::Report r = stalk::reportFor(10, 6);
        EXPECT_EQ(r.sentence, 1347);
        std::vector<int16_t> subs;
        for (int16_t s : r.subs)
            if (s != -1)
                subs.push_back(s);
        EXPECT_EQ(subs, c.subs) << c.politics0 << " " << c.politics10;
    }
}

// A speech number past the text tables (sentence 1110 + n beyond the last) and a speaker's
// name past them show a box with nothing in it, reading nothing outside the tables.
TEST_F(TalkTest, ASpeechPastTheTextTablesShowsEmpty)
{
    ASSERT_LT(textObj->sentenceCount(), 1110 + 1999);
    const int16_t subs[5] = {int16_t(320 + 2900), -1, -1, -1, -1};
    view->SView::roleSays(235, 1999, 1, subs, nullptr, 10);
    EXPECT_EQ(sdState.officerNotes[235], 1999);
}

// The court report of kind 0 (sentence 1341): the speaker's name, the strongest lord's name
// (each lord's strength the sum over his cities of 20 x garrison, with no officer's ability to
// add), and 1 + the number of lords stronger than the player; a lord as strong as the player
// is not stronger.
TEST_F(TalkTest, TheCourtReportOfTheLordsStrengths)
{
    clearWorld();
    const struct {
        short lord, city;
        int32_t garrison;
    } lords[] = {
        {0, 3, 100},    // 2000
        {9, 14, 50},    // 1000
        {5, 10, 300},   // 6000
        {7, 12, 200},   // 4000
        {11, 20, 100},  // 2000, as strong as the player
    };
    for (const auto& l : lords) {
        makeLord(l.lord, l.city);
        placeOfficer(l.lord, l.city, 0, 0);
        cityTable[l.city].garrison = l.garrison;
    }
    placeOfficer(10, 3, 0, 0);
    struct Case {
        const char* what;
        int32_t playerGarrison;
        std::vector<int16_t> subs;
        std::vector<int32_t> numbers;
    } cases[] = {
        {"two lords stronger", 100, {330, 325}, {3}},
        {"the player strongest", 400, {330, 320}, {1}},
        {"one lord stronger", 250, {330, 325}, {2}},
    };
    for (const Case& c : cases) {
        cityTable[3].garrison = c.playerGarrison;
        view->clear();
        view->reportTalk(10, 0);
        ASSERT_EQ(view->said.size(), 1u) << c.what;
        const TalkView::Said& s = view->said[0];
        EXPECT_EQ(s.officer, 10) << c.what;
        EXPECT_EQ(s.sentence, 1341) << c.what;
        EXPECT_EQ(s.subs, c.subs) << c.what;
        EXPECT_EQ(s.numbers, c.numbers) << c.what;
    }
}

}  // namespace
