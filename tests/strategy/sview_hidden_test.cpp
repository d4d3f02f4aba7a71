// The hidden command mode's words that open lists and move the party: "city", "drop", "peos",
// "out" (only in a city, the lead keeping his cell and facing), "boat", N and n for a month,
// and the words of the shops, which do nothing off a city.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "talkfixture.h"
#include "tests/support/capture.h"

namespace {

// The scripted view that also writes down the officers whose sheet it shows and the shops it
// opens.
class HiddenView : public TalkView {
public:
    using TalkView::TalkView;
    std::vector<short> shown, shops;

protected:
    void showOfficer(short officer) override { shown.push_back(officer); }
    void openShop(short kind) override
    {
        shops.push_back(kind);
        SView::openShop(kind);
    }
};

using Lists = std::vector<std::vector<int32_t>>;
using Numbers = std::vector<int32_t>;

class HiddenWords : public MapViewTest<HiddenView> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MapViewTest::SetUp());
        std::memset(SView::typedKeys, 0, sizeof SView::typedKeys);
        type("fazel:on");
        ASSERT_EQ(SView::hiddenMode, 1);
        view->clear();
        view->shown.clear();
        view->shops.clear();
    }
    void type(const std::string& keys)
    {
        for (char c : keys)
            view->key(0, uint8_t(c));
    }
    // The city holds these officers (martial and intellect each half the sum given) and no
    // other; the others of the city stand in city `elsewhere`.
    static void cityHolds(short city, std::vector<std::pair<short, short>> officers,
                          short elsewhere)
    {
        for (short i = 1; i < kOfficers; ++i)
            if (officerTable[i].city == city)
                officerTable[i].city = elsewhere;
        for (const auto& [o, sum] : officers)
            placeOfficer(o, city, short(sum / 2), short(sum / 2));
    }
    static int monthsOf() { return sdState.year * 12 + sdState.month; }
};

// "city": the 45 cities' names; the chosen city's officers by name, strongest first (martial +
// intellect); the chosen officer's sheet. Nothing when a list is cancelled or the city holds
// nobody.
TEST_F(HiddenWords, CityListsTheCitiesThenTheOfficersOfTheChosenOne)
{
    for (short o : {30, 31, 32})
        ASSERT_LT(sd.kingIndex(o), 0) << o;
    cityHolds(7, {{30, 100}, {31, 300}, {32, 200}}, 9);
    cityHolds(8, {}, 9);
    Numbers cities;
    for (int c = 0; c < kCities; ++c)
        cities.push_back(270 + c);
    struct Case {
        const char* what;
        std::deque<short> answers;
        Lists lists;
        std::vector<short> shown;
    } cases[] = {
        {"city 7, its second officer", {7, 1}, {cities, {351, 352, 350}}, {32}},
        {"city 7, its first officer", {7, 0}, {cities, {351, 352, 350}}, {31}},
        {"the officer list cancelled", {7, -1}, {cities, {351, 352, 350}}, {}},
        {"the city list cancelled", {-1}, {cities}, {}},
        {"a city with nobody", {8}, {cities}, {}},
    };
    for (const Case& c : cases) {
        view->clear();
        view->shown.clear();
        view->answers = c.answers;
        type("city");
        EXPECT_EQ(view->lists, c.lists) << c.what;
        EXPECT_EQ(view->shown, c.shown) << c.what;
    }
}

// "drop": the player's cities by name, in city order; the chosen one belongs to nobody.
TEST_F(HiddenWords, DropLeavesTheChosenCityOfThePlayerToNobody)
{
    for (CITY_RECORD& c : cityTable)
        c.owner = 5;
    for (short c : {3, 12, 40})
        cityTable[c].owner = 0;
    view->answers = {-1};
    type("drop");
    ASSERT_EQ(view->lists, (Lists{{273, 282, 310}}));
    for (short c : {3, 12, 40})
        EXPECT_EQ(cityTable[c].owner, 0) << "cancelled: " << c;

    view->clear();
    view->answers = {1};
    type("drop");
    EXPECT_EQ(view->lists, (Lists{{273, 282, 310}}));
    EXPECT_EQ(cityTable[12].owner, -1);
    EXPECT_EQ(cityTable[3].owner, 0);
    EXPECT_EQ(cityTable[40].owner, 0);
    EXPECT_EQ(cityTable[11].owner, 5);

    view->clear();
    view->answers = {0};
    type("drop");
    EXPECT_EQ(view->lists, (Lists{{273, 310}}));
    EXPECT_EQ(cityTable[3].owner, -1) << "the first of the list";
    EXPECT_EQ(cityTable[40].owner, 0);
}

// "peos": all 249 officers by name; the chosen one's sheet.
TEST_F(HiddenWords, PeosShowsTheSheetOfAnyOfficer)
{
    Numbers names;
    for (int o = 0; o < kOfficers; ++o)
        names.push_back(320 + o);
    view->answers = {200};
    type("peos");
    EXPECT_EQ(view->lists, Lists{names});
    EXPECT_EQ(view->shown, std::vector<short>{200});
    view->clear();
    view->shown.clear();
    view->answers = {-1};
    type("peos");
    EXPECT_TRUE(view->shown.empty()) << "cancelled";
}

// "out" in a city: the party sets out from it, its officers chosen again from the city's
// (message 708, then the list), the lead staying on his cell and facing the way he faced.
// Off a city nothing happens.
TEST_F(HiddenWords, OutSetsThePartyOutOfItsCityWhereTheLeadStands)
{
    const short city = officerTable[0].city;
    ASSERT_EQ(sdState.place, city);
    for (short o : {40, 41, 42})
        ASSERT_LT(sd.kingIndex(o), 0) << o;
    cityHolds(city, {{40, 100}, {41, 300}, {42, 200}}, short(city == 20 ? 21 : 20));
    GRole& lead = partyRoles[0];
    const short x = lead.getX(), y = lead.getY();
    lead.setFacing(2);
    // The list shows 41, 42, 40: the second is marked.
    slowScript("key Down; key Enter; key Esc");
    type("out");
    EXPECT_EQ(view->sentences(), std::vector<short>{708});
    EXPECT_EQ(officerTable[0].city, kCityNone) << "the lead travels";
    EXPECT_EQ(officerTable[42].city, kCityNone) << "the one chosen goes along";
    EXPECT_EQ(officerTable[41].city, city);
    EXPECT_EQ(officerTable[40].city, city);
    ASSERT_TRUE(partyRoles[1].isActive());
    EXPECT_EQ(partyRoles[1].getId(), 42);
    EXPECT_FALSE(partyRoles[2].isActive());
    ASSERT_TRUE(lead.isActive());
    EXPECT_EQ(lead.getId(), 0);
    EXPECT_EQ(lead.getX(), x);
    EXPECT_EQ(lead.getY(), y);
    EXPECT_EQ(lead.getFacing(), 2);

    // On a world area the word does nothing.
    captureStdout();
    const short opened = sd.openScene("frame\\area7.frm", nullptr, 0);
    capturedStdout();
    ASSERT_EQ(opened, 1);
    sdState.place = 2007;         // as the change into area 7 leaves it
    officerTable[0].city = city;  // as if the lead had been left a member of the city
    lead.setPos(6, 7);
    lead.setFacing(3);
    view->clear();
    type("out");
    EXPECT_TRUE(view->said.empty());
    EXPECT_TRUE(view->lists.empty());
    EXPECT_EQ(officerTable[0].city, city);
    EXPECT_EQ(lead.getX(), 6);
    EXPECT_EQ(lead.getY(), 7);
    EXPECT_EQ(lead.getFacing(), 3);
    EXPECT_TRUE(partyRoles[1].isActive()) << "the party as it was";

    // City 0 is a city too: the lord, alone there, sets out without a word.
    cityHolds(0, {}, short(city == 20 ? 21 : 20));
    sdState.place = 0;
    officerTable[0].city = 0;
    view->clear();
    type("out");
    EXPECT_TRUE(view->lists.empty());
    EXPECT_EQ(officerTable[0].city, kCityNone) << "the lead travels from city 0";
}

// "boat": the lead turns into the boat (the boat's people pictures, its song 5) where he
// stands, facing the same way.
TEST_F(HiddenWords, BoatPutsTheLeadOnABoatWhereHeStands)
{
    ASSERT_EQ(sdState.onBoat, 0);
    GRole& lead = partyRoles[0];
    lead.setFacing(3);
    const short x = lead.getX(), y = lead.getY();
    ASSERT_NE(lead.getPeople(), sd.boatPeople());
    type("boat");
    EXPECT_EQ(sdState.onBoat, 1);
    EXPECT_EQ(sdState.song, 5);
    EXPECT_EQ(lead.getPeople(), sd.boatPeople());
    EXPECT_EQ(lead.getId(), 0);
    EXPECT_EQ(lead.getX(), x);
    EXPECT_EQ(lead.getY(), y);
    EXPECT_EQ(lead.getFacing(), 3);
}

// N and n each run the next month; without the hidden mode neither does.
TEST_F(HiddenWords, NAndLowerCaseNEachRunAMonth)
{
    const int start = monthsOf();
    type("N");
    EXPECT_EQ(monthsOf(), start + 1);
    type("n");
    EXPECT_EQ(monthsOf(), start + 2);
    type("fazel:off");
    type("N");
    type("n");
    EXPECT_EQ(monthsOf(), start + 2) << "hidden mode off";
}

// The shops' words open the barracks (with 5000 recruits in the city), the weapon, armour,
// grain and goods shops of the lord's city; off a city none opens and no city's recruits
// change.
TEST_F(HiddenWords, TheShopsWordsOpenTheirShopsOnlyInACity)
{
    const short city = officerTable[0].city;
    ASSERT_TRUE(city >= 0 && city < kCities);
    cityTable[city].recruits = 7;
    type("sold");
    EXPECT_EQ(cityTable[city].recruits, 5000);
    type("weap");
    type("prot");
    type("food");
    type("good");
    EXPECT_EQ(view->shops, (std::vector<short>{0, 1, 2, 3, 4}));
    // Each asks its first question, which the script cancels: the barracks' four services,
    // buy or sell in the others. The barracks first says the recruits it has (the 5000 the
    // word gave), the grain shop the city's grain.
    const std::vector<int32_t> services{750, 751, 752, 817}, buyOrSell{753, 754};
    EXPECT_EQ(view->lists, (Lists{services, buyOrSell, buyOrSell, buyOrSell, buyOrSell}));
    ASSERT_EQ(view->sentences(), (std::vector<short>{820, 826}));
    EXPECT_EQ(view->said[0].numbers, Numbers{5000});

    officerTable[0].city = kCityNone;
    cityTable[city].recruits = 7;
    std::vector<int32_t> recruits;
    for (const CITY_RECORD& c : cityTable)
        recruits.push_back(c.recruits);
    view->clear();
    view->shops.clear();
    for (const char* word : {"sold", "weap", "prot", "food", "good"}) {
        type(word);
        EXPECT_TRUE(view->said.empty()) << word;
        EXPECT_TRUE(view->lists.empty()) << word;
    }
    // "sold" touches no city's recruits and calls no barracks off a city; the others ask for
    // their shops, which find nobody to trade with.
    EXPECT_EQ(view->shops, (std::vector<short>{1, 2, 3, 4}));
    for (short c = 0; c < kCities; ++c)
        EXPECT_EQ(cityTable[c].recruits, recruits[size_t(c)]) << c;
}

}  // namespace
