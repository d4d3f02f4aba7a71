// Shared set-up of the story battle's rules tests: generators of the battle's random numbers
// (seeded, or scripted value by value), a presenter that records what the rules show, and a
// fixture with the mode's game state and an orders block to fill.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "story/fight.h"
#include "story/pdata.h"
#include "story/plrules.h"
#include "tests/support/dice.h"
#include "story_fixture.h"

namespace pltest {

using ::SeededDice;

// The shared scripted dice, whose numbers run out into 1 here unless told otherwise.
class ScriptedDice : public ::ScriptedDice {
public:
    ScriptedDice(std::initializer_list<int> values = {}, int tail = 1)
        : ::ScriptedDice(values, tail)
    {
    }
    void set(std::vector<int> values, int tail = 1)
    {
        ::ScriptedDice::set(std::move(values), tail);
    }
};

// Records what the battle shows, one line an event ("msg 550 names 1 50 numbers 12", "sound
// wav\kill.wav", "fall 0 1", ...). Files listed in `files` exist.
class Recorder : public story::PlShow {
public:
    std::vector<std::string> events;
    std::vector<short> messages;
    std::set<std::string> files;
    int keysAfter = -1;  // keyPressed() turns true after this many calls (-1 never)

    void message(short sentence, short ticks, const int16_t* names, const int16_t*,
                 const int32_t* numbers) override
    {
        messages.push_back(sentence);
        std::string e =
            "msg " + std::to_string(sentence) + " ticks " + std::to_string(ticks) + " names";
        for (int k = 0; k < story::kInsertCount; ++k)
            e += " " + std::to_string(names[k]);
        e += " numbers";
        for (int k = 0; k < story::kInsertCount; ++k)
            e += " " + std::to_string(numbers[k]);
        events.push_back(e);
    }
    void sound(const char* file) override { events.push_back(std::string("sound ") + file); }
    bool exists(const char* file) override { return files.count(file) != 0; }
    void animation(const char* file, bool mirrored) override
    {
        events.push_back(std::string("anim ") + file + (mirrored ? " mirrored" : ""));
    }
    void hitFlash(short side, short i) override { add("flash", side, i); }
    void fall(short side, short i) override { add("fall", side, i); }
    void floatNumber(short side, short i, int32_t value) override { add("number", side, i, value); }
    void drawPanel(short side, short i) override { add("panel", side, i); }
    void blink(short side, short i, short times, short) override { add("blink", side, i, times); }
    void eraseFighter(short side, short i) override { add("erase", side, i); }
    void drawFighter(short side, short i) override { add("draw", side, i); }
    void asleepMark(short side, short i) override { add("asleep", side, i); }
    bool keyPressed() override { return keysAfter >= 0 && keysAfter-- == 0; }

    bool has(const std::string& e) const
    {
        for (const std::string& x : events)
            if (x == e)
                return true;
        return false;
    }
    bool shown(short sentence) const
    {
        for (short m : messages)
            if (m == sentence)
                return true;
        return false;
    }
    void clear()
    {
        events.clear();
        messages.clear();
    }

private:
    void add(const char* what, short side, short i, int32_t v = INT32_MIN)
    {
        std::string e = std::string(what) + " " + std::to_string(side) + " " + std::to_string(i);
        if (v != INT32_MIN)
            e += " " + std::to_string(v);
        events.push_back(e);
    }
};

// The mode's state as a new game has it, with the party's life computed from the levels.
class PlTest : public StoryTest {
protected:
    void SetUp() override
    {
        StoryTest::SetUp();
        for (short id = 0; id < story::kRoles - 1; ++id)
            story::pdataObj().setLevel(id, story::roleStats[id].level);
        for (story::ROLE_STATS& s : story::roleStats)
            s.spirit = 100;
        params = {};
    }

    // An orders block for a battle of the party `members` (role rows).
    void battle(short battleId, std::initializer_list<short> members, short enemy = -1,
                short background = 2)
    {
        params = {};
        params.battleId = battleId;
        params.enemy = enemy;
        params.background = background;
        short n = 0;
        for (short m : members)
            params.party[n++] = m;
        params.partyCount = n;
        params.result = story::kNoResult;
    }

    static story::ROLE_STATS& row(short id) { return story::roleStats[id]; }

    story::FIGHT_PARAMS params{};
    Recorder show;
};

// Rules set up for one battle on scripted dice, ended after the test (the enemies' rows back).
class PlRulesFixture : public PlTest {
protected:
    // Battle `id` (or a random one against `enemy`) of the party `members`, set up with
    // `setupDice`; what the set-up showed is forgotten.
    story::PlRules& start(short id, std::initializer_list<short> members, short enemy = -1,
                          std::vector<int> setupDice = {})
    {
        battle(id, members, enemy);
        dice.set(std::move(setupDice), 0);
        rules = std::make_unique<story::PlRules>(params, dice, &show);
        EXPECT_EQ(rules->setup(), 1);
        show.clear();
        return *rules;
    }
    void TearDown() override
    {
        if (rules)
            rules->end();
        PlTest::TearDown();
    }

    ScriptedDice dice;
    std::unique_ptr<story::PlRules> rules;
};

// Checks an element relation (the damage's or the experience's) against its table, every element
// against every element (rows and columns in the order 1, 2, 4, 8, 16), and that an element
// outside the five (0, 3, 32) is 1 against each of them, on either side.
inline void expectElementTable(short (*relation)(short, short), const short (&table)[5][5])
{
    const short elements[] = {1, 2, 4, 8, 16};
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b)
            EXPECT_EQ(relation(elements[a], elements[b]), table[a][b])
                << elements[a] << " against " << elements[b];
    for (short other : {0, 3, 32})
        for (short e : elements) {
            EXPECT_EQ(relation(other, e), 1) << other << " against " << e;
            EXPECT_EQ(relation(e, other), 1) << e << " against " << other;
        }
}

}  // namespace pltest
