// A scripted stand-in for the screen of the world's rules, and small worlds to try them on: it
// records every box, answers questions and officer choices from a script, and fights battles
// with a given function.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "pc/pc.h"
#include "sdfixture.h"
#include "strategy/sdata_view.h"

struct ShownBox {
    short sentence;
    std::vector<int16_t> subs;  // the sub-sentences in use
    std::vector<int32_t> numbers;
    short ticks;
    bool news;
    short x, y;
    short w = 0, h = 0;
};

class ScriptView : public SDataView {
public:
    std::vector<ShownBox> boxes;
    std::deque<short> answers;  // chooseItem's answers; when none is left, defaultAnswer
    short defaultAnswer = -1;
    std::vector<std::vector<int16_t>> questions;      // the items of every question asked
    std::deque<std::vector<int16_t>> officerChoices;  // indices chosen, one list per choice
    std::vector<std::vector<int16_t>> officerLists;   // the names offered
    std::function<short(WAR_PARAMS&)> battle;         // null: no battle screen
    int battles = 0;
    int stops = 0;
    int leaves = 0;
    std::vector<short> removed;

    void messageBox(short x, short y, short w, short h, short sentence, const int16_t* subs,
                    const int32_t* numbers, short ticks) override
    {
        record(x, y, w, h, sentence, subs, numbers, ticks, false);
    }
    void noticeBox(short x, short y, short w, short h, short sentence, const int16_t* subs,
                   const int32_t* numbers, short ticks) override
    {
        record(x, y, w, h, sentence, subs, numbers, ticks, true);
    }
    short chooseItem(short, short, const int16_t* items, short count) override
    {
        questions.emplace_back(items, items + count);
        if (answers.empty())
            return defaultAnswer;
        const short a = answers.front();
        answers.pop_front();
        return a;
    }
    short chooseOfficers(const int16_t* items, short count, int16_t* chosen,
                         short maxChoices) override
    {
        officerLists.emplace_back(items, items + count);
        if (officerChoices.empty())
            return 0;
        std::vector<int16_t> c = officerChoices.front();
        officerChoices.pop_front();
        const short n = short(std::min<size_t>(c.size(), size_t(maxChoices)));
        std::copy(c.begin(), c.begin() + n, chosen);
        return n;
    }
    void removeSceneOfficer(short officer) override { removed.push_back(officer); }
    void leaveThroughLastLink() override { ++leaves; }
    void stopGame() override { ++stops; }
    short battleScreen() override
    {
        if (!battle)
            return 0;
        ++battles;
        return battle(warParams);
    }

    // How many boxes showed a sentence.
    int count(short sentence) const
    {
        return int(std::count_if(boxes.begin(), boxes.end(),
                                 [&](const ShownBox& b) { return b.sentence == sentence; }));
    }
    const ShownBox* find(short sentence) const
    {
        for (const ShownBox& b : boxes)
            if (b.sentence == sentence)
                return &b;
        return nullptr;
    }

private:
    void record(short x, short y, short w, short h, short sentence, const int16_t* subs,
                const int32_t* numbers, short ticks, bool news)
    {
        ShownBox b{sentence, {}, {}, ticks, news, x, y, w, h};
        for (int i = 0; i < 5 && subs && subs[i] != -1; ++i)
            b.subs.push_back(subs[i]);
        int last = 0;
        for (int i = 0; i < 5 && numbers; ++i)
            if (numbers[i] != 0)
                last = i + 1;
        if (numbers)
            b.numbers.assign(numbers, numbers + last);
        boxes.push_back(b);
    }
};

// Installs a scripted view for the life of a test.
class WithScriptView {
public:
    ScriptView view;
    WithScriptView() { setSdView(&view); }
    ~WithScriptView() { setSdView(nullptr); }
    WithScriptView(const WithScriptView&) = delete;
    WithScriptView& operator=(const WithScriptView&) = delete;
};

// An empty world at a date: no lords, no owners, everybody off the map, events off, the
// player's home city none, a fixed seed.
inline void emptyWorld(short year = 200, short month = 3, unsigned seed = 1)
{
    gameState();
    clearWorld();
    for (le16& f : sdState.flags)
        f = 0;
    sdState.flags[0] = 1;
    sdState.year = year;
    sdState.month = month;
    sdState.scenario = 0;
    sdState.eventsOn = 0;
    sdState.autoDevelop = 1;
    sdState.difficulty = 0;
    sdState.newsOn = 1;
    sdState.soundOn = sdState.musicOn = 1;
    sdState.homeCity = -1;
    sdState.place = 2;
    sdState.onBoat = 0;
    for (int16_t& a : AMBUSH_COUNT)
        a = 0;
    // Officers keep their built-in abilities but none is near the end of his life.
    for (OFFICER_RECORD& o : officerTable)
        o.age = 30;
    pc::srand(seed);
}

// A lord holding a city, standing in it; relations of 50 with every earlier lord.
inline void makeLord(short officer, short city, int32_t money = 5000, int32_t reputation = 70)
{
    sdata().addLord(city, officer);
    KING_RECORD& k = kingList.kings[kingList.count - 1];
    k.money = money;
    k.reputation = reputation;
}

// A city of a lord: the owner, plain attributes, some people.
inline void giveCity(short city, short owner, int32_t population = 200000)
{
    CITY_RECORD& c = cityTable[city];
    c.owner = owner;
    c.population = population;
    c.loyalty = c.agriculture = c.floodControl = c.commerce = c.waterworks = c.defence = c.order =
        100;
}

// An officer serving in a city with troops.
inline void station(short officer, short city, int32_t troops = 0, short martial = 50,
                    short intellect = 50)
{
    placeOfficer(officer, city, martial, intellect, 1);
    OFFICER_RECORD& o = officerTable[officer];
    o.troops = troops;
    o.maxTroops = 50000;
    o.food = 0;
    o.wounded = 0;
    o.morale = 100;
    o.experience = 100;
}

// Lord 71 holds city 5, beside the player's city 4, with officers 110 to 112 of 5,000 troops.
inline void lord71HoldsCity5()
{
    makeLord(71, 5);
    giveCity(5, 71);
    for (short i = 0; i < 3; ++i)
        station(short(110 + i), 5, 5000);
}
