// The command menu: the highlight among its five buttons, promotion (one step up at most,
// down where the rank no longer holds, the goods it takes and the messages it gives), the lords
// offered for an alliance or its end, what ending one costs, and the cities officers may be
// moved to.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dlgfixture.h"
#include "engine/gpicbttn.h"
#include "lib/gtimer.h"
#include "lib/gviewprt.h"
#include "lib/theobj.h"
#include "pc/pc.h"
#include "strategy/menudlg.h"
#include "strategy/sdata.h"
#include "tests/support/capture.h"

namespace {

// The menu runs as the view's Esc runs it: the view out of the key flow meanwhile, so that the
// keys are the menu's and its lists'.
class MenuDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DialogTest::SetUp());
        view->setValid(0);
    }
};

// Pixel (x, y) of an image buffer: width and height, then the rows.
uint8_t imagePixel(const char* img, int x, int y)
{
    return uint8_t(img[4 + size_t(y) * size_t(imageWidth(img)) + size_t(x)]);
}

// The menu at (240, 140): picture 0 of "menu.dat" with colour 0 transparent, and each button
// 33 x 33 at its place in the cross showing its normal picture while highlighted and its other
// (pressed and disabled) picture otherwise.
TEST_F(MenuDialogTest, TheMenuShowsItsPictureAndEachButtonItsOwn)
{
    using M = MenuDialog;
    constexpr int kX = 240, kY = 140;
    SPictures& p = pictures();
    struct Button {
        short id;
        int x, y;
        short normal, other;
        uint8_t key;  // the arrow that highlights it from the centre
    } buttons[] = {
        {M::kUp, 61, 26, 2, 1, kUpKey},       {M::kLeft, 26, 61, 4, 3, kLeftKey},
        {M::kRight, 96, 61, 6, 5, kRightKey}, {M::kDown, 61, 96, 10, 9, kDownKey},
        {M::kCentre, 61, 61, 8, 7, 0},
    };
    auto onButton = [&](int x, int y) {
        for (const Button& b : buttons)
            if (x >= b.x && x < b.x + 33 && y >= b.y && y < b.y + 33)
                return true;
        return false;
    };
    for (const Button& lit : buttons) {
        SCOPED_TRACE(lit.id);
        MenuDialog* menu = new MenuDialog(kX, kY, view);
        if (lit.key)
            menu->key(lit.key, 0);
        menu->update();
        const char* back = p.menuPictures[0].gets();
        ASSERT_NE(back, nullptr);
        int seen = 0;
        for (int y = 0; y < std::min<int>(imageHeight(back), 156); ++y)
            for (int x = 0; x < std::min<int>(imageWidth(back), 156); ++x)
                if (const uint8_t c = imagePixel(back, x, y); c != 0 && !onButton(x, y)) {
                    EXPECT_EQ(pixel(kX + x, kY + y), c) << "background at " << x << ", " << y;
                    ++seen;
                }
        EXPECT_GT(seen, 0);
        for (const Button& b : buttons) {
            const char* img = p.menuPictures[b.id == lit.id ? b.normal : b.other].gets();
            ASSERT_NE(img, nullptr);
            int differ = 0;
            for (int y = 0; y < std::min<int>(imageHeight(img), 33); ++y)
                for (int x = 0; x < std::min<int>(imageWidth(img), 33); ++x)
                    differ += pixel(kX + b.x + x, kY + b.y + y) != imagePixel(img, x, y);
            EXPECT_EQ(differ, 0) << "button " << b.id;
        }
        menu->destroy();
    }
}

// Every list of the commands stands where the command puts it on the map view: the officers'
// and the affairs' first lists at (320, 300), the officer browser's at (100, 10), the player's
// cities, the neighbours and the officers at (0, 0).
TEST_F(MenuDialogTest, EachListStandsWhereItsCommandPutsIt)
{
    const short source = officerTable[0].city;
    ASSERT_TRUE(source >= 0 && source < kCities);
    for (CITY_RECORD& c : cityTable)
        c.owner = -1;
    cityTable[source].owner = 0;
    cityTable[CITY_ADJACENCY[source].neighbours[0]].owner = 0;
    using Places = std::set<std::pair<short, short>>;
    struct Case {
        const char* what;
        void (MenuDialog::*command)();
        const char* keys;
        Places places;
    } cases[] = {
        {"the party's officers",
         &MenuDialog::people,
         "key Enter; key Enter; key Esc",
         {{320, 300}, {100, 10}, {0, 0}}},
        {"affairs", &MenuDialog::affairs, "key Esc", {{320, 300}}},
        {"promotion", &MenuDialog::promote, "key Enter; key Esc", {{0, 0}}},
        {"moving officers", &MenuDialog::moveOfficers, "key Enter; key Enter; key Esc", {{0, 0}}},
    };
    for (const Case& c : cases) {
        MenuDialog* menu = new MenuDialog(240, 140, view);
        SCOPED_TRACE(c.what);
        view->forgetLists();
        slowScript(c.keys);
        (menu->*c.command)();
        menu->destroy();
        EXPECT_EQ(Places(view->listAt.begin(), view->listAt.end()), c.places) << c.what;
    }
}

// Promotion asks for one of the player's cities, then for one of its officers (in the order the
// city lists them), and says what became of him: his name first, in a box of 300 x 60 at
// (100, 379) for 150 ticks.
TEST_F(MenuDialogTest, PromotionTakesTheChosenCityAndOfficerAndSaysSo)
{
    const short city = officerTable[0].city;
    ASSERT_TRUE(city >= 0 && city < kCities);
    for (CITY_RECORD& c : cityTable)
        c.owner = -1;
    cityTable[city].owner = 0;
    short officers[kOfficers];
    ASSERT_GE(sd.cityOfficers(city, officers), 2);
    MenuDialog* menu = new MenuDialog(240, 140, view);
    slowScript("key Enter; key Enter");  // the only city, its first officer
    menu->promote();
    menu->destroy();
    ASSERT_EQ(view->said.size(), 1u);
    const RecordingView::Said& b = view->said[0];
    EXPECT_TRUE(b.sentence == 704 || b.sentence == 705 || b.sentence == 834) << b.sentence;
    ASSERT_FALSE(b.subs.empty());
    EXPECT_EQ(b.subs[0], 320 + officers[0]);
    EXPECT_EQ(b.x, 100);
    EXPECT_EQ(b.y, 379);
    EXPECT_EQ(b.w, 300);
    EXPECT_EQ(b.h, 60);
    EXPECT_EQ(b.ticks, 150);
}

TEST_F(MenuDialogTest, TheArrowsMoveTheHighlightAroundTheCross)
{
    using M = MenuDialog;
    struct Case {
        std::vector<uint8_t> keys;
        short highlighted;
    } cases[] = {
        {{}, M::kCentre},
        {{kDownKey, kLeftKey}, M::kLeft},
        {{kRightKey, kLeftKey}, M::kCentre},
        {{kLeftKey, kLeftKey}, M::kLeft},
        {{kUpKey, kUpKey}, M::kUp},
        {{kUpKey, kDownKey}, M::kCentre},
        {{kDownKey, kUpKey}, M::kCentre},
        {{kLeftKey, kRightKey}, M::kCentre},
        {{kUpKey, kRightKey}, M::kRight},
        {{kRightKey, kDownKey}, M::kDown},
        {{kLeftKey, kUpKey, kDownKey}, M::kCentre},
    };
    for (const Case& c : cases) {
        MenuDialog* menu = new MenuDialog(240, 140, view);
        for (uint8_t k : c.keys)
            menu->key(k, 0);
        EXPECT_EQ(menu->highlighted(), c.highlighted) << c.keys.size();
        short valid = 0;
        for (short i = 0; i < M::kButtons; ++i)
            valid = short(valid + menu->button(i)->valid());
        EXPECT_EQ(valid, 1) << "exactly one button is highlighted";
        menu->destroy();
    }
}

TEST_F(MenuDialogTest, PromotionRisesOneStepAtMostFallsWhereItNoLongerHoldsAndTakesItsGoods)
{
    // The built-in goods of each troop type and rank.
    for (short t = 0; t < 8; ++t) {
        EXPECT_EQ(OVERVIEW_LABEL.promotion[t * 3], -1);
        EXPECT_EQ(OVERVIEW_LABEL.promotion[t * 3 + 1], 68 + 2 * t);
        EXPECT_EQ(OVERVIEW_LABEL.promotion[t * 3 + 2], 69 + 2 * t);
    }
    // Officer 0 in his city 19 leads troop type 32 (t = 5): rank 1 from experience 321 and
    // order 126, rank 2 from 621 and 201 with trinket 55. Goods 78 and 79 are its tokens.
    struct Case {
        const char* what;
        int16_t troopType, oldRank, experience, order, trinket;
        std::vector<short> store;
        short sentence;
        int16_t rank;
        std::vector<int16_t> inserts;
        std::vector<short> left;  // the goods the store holds afterwards
    } cases[] = {
        {"a rise", 32, 0, 400, 150, -1, {78}, 704, 1, {320, 680 + 15 + 1}, {}},
        {"two steps due, one taken", 32, 0, 700, 250, 55, {78, 79}, 704, 1, {320, 696}, {79}},
        {"no goods", 32, 0, 400, 150, -1, {79}, 834, 0, {320, 2 + 78}, {79}},
        {"the top already", 32, 2, 700, 250, 55, {79}, 705, 2, {320}, {79}},
        // The rank is worked out anew: what no longer holds lowers it, with 705, and no
        // goods go.
        {"down from 2 to 0", 32, 2, 0, 0, -1, {78, 79}, 705, 0, {320}, {78, 79}},
        {"down from 2 to 1", 32, 2, 400, 150, 55, {79}, 705, 1, {320}, {79}},
        {"down from 1 to 0", 32, 1, 321, 125, -1, {78}, 705, 0, {320}, {78}},
        {"the second rank", 32, 1, 700, 250, 55, {79}, 704, 2, {320, 697}, {}},
        {"no troop type", 0, 0, 700, 250, 55, {78}, 705, 0, {320}, {78}},
    };
    for (const Case& c : cases) {
        OFFICER_RECORD& o = officerTable[0];
        o.city = 19;
        cityTable[19].owner = 0;
        o.troopType = c.troopType;
        o.rank = c.oldRank;
        o.experience = c.experience;
        cityTable[19].order = c.order;
        o.trinket = c.trinket;
        sdState.store.count = 0;
        for (STORE_ENTRY& e : sdState.store.entries)
            e = {-1, 0};
        for (short g : c.store)
            sd.addGoods(g);
        int16_t inserts[2] = {-1, -1};
        EXPECT_EQ(MenuDialog::promoteOfficer(0, inserts), c.sentence) << c.what;
        EXPECT_EQ(o.rank, c.rank) << c.what;
        for (size_t i = 0; i < c.inserts.size(); ++i)
            EXPECT_EQ(inserts[i], c.inserts[i]) << c.what << " insert " << i;
        std::vector<short> left;
        for (short i = 0; i < sdState.store.count; ++i)
            left.push_back(sdState.store.entries[i].goods);
        EXPECT_EQ(left, c.left) << c.what;
    }
}

TEST_F(MenuDialogTest, AlliancesOfferTheOtherLordsAndSayWhenThereAreNone)
{
    short lords[kMaxLords];
    int16_t items[kMaxLords], inserts[kMaxLords];
    std::set<short> others;
    for (short i = 0; i < kingList.count; ++i)
        if (kingList.kings[i].role != 0)
            others.insert(kingList.kings[i].role);
    ASSERT_GE(others.size(), 2u);
    for (short lord : others)
        sd.setRelation(0, lord, 0, 10);
    const short first = *others.begin();
    sd.setRelation(0, first, 1, 30);
    const short free = MenuDialog::lordsAllied(0, lords, items, inserts);
    EXPECT_EQ(free, short(others.size() - 1)) << "the ally is not offered, nor the player";
    for (short i = 0; i < free; ++i) {
        EXPECT_NE(lords[i], first);
        EXPECT_NE(lords[i], 0);
        EXPECT_EQ(items[i], 850 + lords[i]);
        EXPECT_EQ(inserts[i], sd.hostility(lords[i], 0));
    }
    ASSERT_EQ(MenuDialog::lordsAllied(1, lords, items, inserts), 1);
    EXPECT_EQ(lords[0], first);
    EXPECT_EQ(inserts[0], 30);

    // Everyone allied: nobody to ask, and a message instead of a list. Nobody allied: nothing
    // to end.
    for (short lord : others)
        sd.setRelation(0, lord, 1, 0);
    MenuDialog* menu = new MenuDialog(240, 140, view);
    menu->makeAlliance();
    for (short lord : others)
        sd.setRelation(0, lord, 0, 0);
    menu->breakAlliance();
    menu->destroy();
    EXPECT_EQ(view->sentences(), (std::vector<short>{825, 824}));
}

// The player holds only officer 0's city (the source) and its first neighbour (the target), the
// two places officers move between.
void holdTwoCities(short& source, short& target)
{
    source = officerTable[0].city;
    ASSERT_TRUE(source >= 0 && source < kCities);
    for (CITY_RECORD& c : cityTable)
        c.owner = -1;
    cityTable[source].owner = 0;
    target = CITY_ADJACENCY[source].neighbours[0];
    cityTable[target].owner = 0;
}

// The keys that choose the source from the player's cities (the lower id comes first) and then
// go on with `rest`.
std::string toTarget(short source, short target, const std::string& rest)
{
    return std::string(target < source ? "key Down;" : "") + rest;
}

// Moving officers: the player's cities, the neighbours he holds, then his officers there. A list
// of officers left without a choice moves nobody, says nothing more and lets no month pass.
TEST_F(MenuDialogTest, OfficersLeftUnchosenStayAndNoMonthPasses)
{
    short source = -1, target = -1;
    ASSERT_NO_FATAL_FAILURE(holdTwoCities(source, target));
    short before[kOfficers];
    const short n = sd.cityOfficers(source, before);
    ASSERT_GT(n, 1) << "officers besides the lord";
    const int month = sdState.year * 12 + sdState.month;
    // The first of the player's cities is the lower id; its first neighbour; Esc until the
    // officers' list is gone.
    slowScript(toTarget(source, target, "key Enter; key Enter; key Esc"));
    MenuDialog* menu = new MenuDialog(240, 140, view);
    menu->moveOfficers();
    menu->destroy();
    EXPECT_EQ(view->sentences(), (std::vector<short>{738, 739}));
    EXPECT_EQ(sdState.year * 12 + sdState.month, month);
    short after[kOfficers];
    EXPECT_EQ(sd.cityOfficers(source, after), n);
}

// Moving officers: any number of the source's officers other than officer 0 may be chosen; the
// chosen ones stand in the target afterwards, the others stay, message 1108 says so and a month
// passes.
TEST_F(MenuDialogTest, TheOfficersChosenMoveAndAMonthPasses)
{
    short source = -1, target = -1;
    ASSERT_NO_FATAL_FAILURE(holdTwoCities(source, target));
    short found[kOfficers], offered[kOfficers], count = 0;
    const short n = sd.cityOfficers(source, found);
    for (short i = 0; i < n; ++i)
        if (found[i] != 0)
            offered[count++] = found[i];
    ASSERT_GE(count, 3) << "three officers besides the lord";
    const int month = sdState.year * 12 + sdState.month;
    // The source, its neighbour, then the first and the second officer offered; Esc ends the
    // list.
    slowScript(
        toTarget(source, target, "key Enter; key Enter; key Enter; key Down; key Enter; key Esc"));
    MenuDialog* menu = new MenuDialog(240, 140, view);
    menu->moveOfficers();
    menu->destroy();
    // (The month's own news may follow.)
    const std::vector<short> said = view->sentences();
    ASSERT_GE(said.size(), 3u);
    EXPECT_EQ(std::vector<short>(said.begin(), said.begin() + 3),
              (std::vector<short>{738, 739, 1108}));
    EXPECT_EQ(sdState.year * 12 + sdState.month, month + 1);
    EXPECT_EQ(officerTable[offered[0]].city, target);
    EXPECT_EQ(officerTable[offered[1]].city, target);
    EXPECT_EQ(officerTable[offered[2]].city, source);
    EXPECT_EQ(officerTable[0].city, source);
}

// The list of officers to move names them all, the first too: it shows as the view's own list
// of their names (320 + officer) at (0, 0) does.
TEST_F(MenuDialogTest, TheMovingListNamesEveryOfficerOffered)
{
    short source = -1, target = -1;
    ASSERT_NO_FATAL_FAILURE(holdTwoCities(source, target));
    short found[kOfficers];
    int16_t names[kOfficers], chosen[kOfficers];
    short count = 0;
    const short n = sd.cityOfficers(source, found);
    for (short i = 0; i < n; ++i)
        if (found[i] != 0)
            names[count++] = int16_t(320 + found[i]);
    ASSERT_GE(count, 2);
    slowScript(toTarget(source, target, "key Enter; key Enter; key Esc"));
    MenuDialog* menu = new MenuDialog(240, 140, view);
    menu->moveOfficers();
    menu->destroy();
    const std::vector<uint8_t> shown = view->lastListShown;
    view->forgetLists();
    slowScript("key Esc");
    view->multiList(0, 0, names, chosen, count, view, -1);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown == view->lastListShown);
}

// Nothing is chosen without the map view the lists show on: the affairs let no month pass, and
// the officers' list opens no sheet (the test would wait for keys).
TEST_F(MenuDialogTest, WithoutTheMapViewNothingIsChosen)
{
    MenuDialog* menu = new MenuDialog(240, 140, view);
    const int month = sdState.year * 12 + sdState.month;
    mapView = nullptr;
    menu->affairs();
    menu->people();
    mapView = view;
    menu->destroy();
    EXPECT_EQ(sdState.year * 12 + sdState.month, month);
    EXPECT_TRUE(view->said.empty());
}

// The system menu's switches turn their flag over and say which way it went, in a box of 300 x 40
// at (100, 379) for 150 ticks.
TEST_F(MenuDialogTest, TheSystemMenusSwitchesSayWhichWayTheyWent)
{
    struct Case {
        short row;
        le16* flag;
        short before, sentence, after;
    } cases[] = {
        {3, &sdState.soundOn, 1, 1149, 0},    {3, &sdState.soundOn, 0, 1151, 1},
        {4, &sdState.newsOn, 1, 763, 0},      {4, &sdState.newsOn, 0, 762, 1},
        {5, &sdState.autoDevelop, 1, 833, 0}, {5, &sdState.autoDevelop, 0, 832, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        *c.flag = c.before;
        view->said.clear();
        MenuDialog* menu = new MenuDialog(240, 140, view);
        std::string keys;
        for (short i = 0; i < c.row; ++i)
            keys += "key Down;";
        slowScript(keys + "key Enter");
        menu->systemMenu();
        menu->destroy();
        EXPECT_EQ(*c.flag, c.after);
        ASSERT_EQ(view->said.size(), 1u);
        const RecordingView::Said& b = view->said[0];
        EXPECT_EQ(b.sentence, c.sentence);
        EXPECT_EQ(b.x, 100);
        EXPECT_EQ(b.y, 379);
        EXPECT_EQ(b.w, 300);
        EXPECT_EQ(b.h, 40);
        EXPECT_EQ(b.ticks, 150);
    }
}

// Ending an alliance: both lords lose 50 reputation (not below 0), the pair is no longer
// allied and its hostility grows by 100 (at most 255), and the box names the player's lord and
// the other.
TEST_F(MenuDialogTest, EndingAnAllianceCostsReputationAndRaisesHostility)
{
    std::vector<short> others;
    for (short i = 0; i < kingList.count; ++i)
        if (kingList.kings[i].role != 0)
            others.push_back(kingList.kings[i].role);
    ASSERT_FALSE(others.empty());
    const short lord = others[0];
    KING_RECORD& mine = kingList.kings[sd.kingIndex(0)];
    KING_RECORD& his = kingList.kings[sd.kingIndex(lord)];
    struct Case {
        int16_t hostility;
        int32_t myReputation, hisReputation;
        int16_t hostilityAfter;
        int32_t myAfter, hisAfter;
    } cases[] = {
        {30, 40, 300, 130, 0, 250},
        {200, 50, 51, 255, 0, 1},
    };
    for (const Case& c : cases) {
        for (short other : others)
            sd.setRelation(0, other, 0, 0);
        sd.setRelation(0, lord, 1, c.hostility);
        mine.reputation = c.myReputation;
        his.reputation = c.hisReputation;
        view->said.clear();
        MenuDialog* menu = new MenuDialog(240, 140, view);
        script("key Enter");  // the only ally
        menu->breakAlliance();
        menu->destroy();
        EXPECT_EQ(sd.isAllied(0, lord), 0) << c.hostility;
        EXPECT_EQ(sd.hostility(0, lord), c.hostilityAfter);
        EXPECT_EQ(mine.reputation, c.myAfter);
        EXPECT_EQ(his.reputation, c.hisAfter);
        ASSERT_EQ(view->sentences(), (std::vector<short>{656}));
        EXPECT_EQ(view->said[0].subs, (std::vector<int16_t>{320, int16_t(320 + lord)}));
    }
}

TEST_F(MenuDialogTest, OfficersMoveOnlyToNeighboursThePlayerHolds)
{
    const CITY_ADJACENCY_ROW& row = CITY_ADJACENCY[19];
    ASSERT_GE(row.count, 2);
    for (CITY_RECORD& c : cityTable)
        c.owner = 0;                         // every city the player's ...
    cityTable[row.neighbours[0]].owner = 5;  // ... but this neighbour
    short targets[6];
    const short n = MenuDialog::moveTargets(19, targets);
    EXPECT_EQ(n, row.count - 1);
    for (short i = 0; i < n; ++i) {
        EXPECT_NE(targets[i], row.neighbours[0]);
        EXPECT_EQ(cityTable[targets[i]].owner, 0);
        EXPECT_EQ(sd.isNeighbourCity(19, targets[i]), 1) << targets[i];
    }
    for (short i = 0; i < row.count; ++i)
        cityTable[row.neighbours[i]].owner = -1;
    EXPECT_EQ(MenuDialog::moveTargets(19, targets), 0);
}

// The system menu's first row loads the slot chosen: the screen fades out, the game is read,
// and the screen fades back in 4 steps of the 64 at a time, the first step in after the black
// showing each colour 59 below where it ends.
TEST_F(MenuDialogTest, ALoadedGameFadesBackInByFours)
{
    captureStdout();
    const short saved = sd.saveGame(1);
    const std::string saying = capturedStdout();
    ASSERT_EQ(saved, 1) << saying;
    showEveryLevel();
    auto* rec = new PaletteRecorder;
    rec->setIdleLimit(20000);
    pc::setFrontend(rec);
    rec->addScript("wait 30; key Enter; wait 30; key Enter");  // the first row, then slot 1
    MenuDialog* menu = new MenuDialog(240, 140, view);
    captureStdout();
    menu->systemMenu();
    const std::string said = capturedStdout();
    menu->destroy();
    const std::vector<uint8_t> after(pc::card().dac, pc::card().dac + 768);
    ASSERT_GT(*std::max_element(after.begin(), after.end()), 59) << "a palette that shows a step";
    const auto& loads = rec->loads;
    const size_t stepIn = rec->afterLastBlack();
    ASSERT_LT(stepIn, loads.size()) << said;
    EXPECT_EQ(loads[stepIn], darker(after, 59)) << "the first step in after the black";
}

}  // namespace
