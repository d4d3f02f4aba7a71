// What the script engine's tests share: action files built from words, an engine that records
// what it asks of the screen (and runs no box, fade or wait), and a battle screen that answers
// with scripted results.
#pragma once

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "pc/le.h"
#include "story/fight.h"
#include "story/pdata.h"
#include "story/story.h"
#include "tests/story/story_fixture.h"
#include "tests/support/calls.h"

namespace scripttest {

// An action file of whole records: each given as {kind, id, body...}.
inline std::string actionFile(const std::vector<std::vector<int16_t>>& records)
{
    std::string area;
    for (const auto& r : records) {
        auto put = [&](int16_t w) {
            area += char(w & 0xFF);
            area += char((w >> 8) & 0xFF);
        };
        put(int16_t(r.size()));
        for (int16_t w : r)
            put(w);
    }
    std::string out = "act ";
    out += char(records.size() & 0xFF);
    out += char((records.size() >> 8) & 0xFF);
    const uint32_t n = uint32_t(area.size());
    for (int i = 0; i < 4; ++i)
        out += char((n >> (8 * i)) & 0xFF);
    return out + area;
}

inline std::string join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& x : v)
        s += (s.empty() ? "" : "; ") + x;
    return s;
}

// Records every call to the screen and the story's own primitives, as short words:
// "say r:t", "message s", "event n", "battle b e", "fadeOut", "fadeIn", "recentre", "wait ms",
// "key scan", "choose", "clip path", "sound name", "vanish r".
class RecordingStory : public story::Story {
public:
    using story::Story::appear;
    using story::Story::Story;

    std::vector<std::string> calls;
    short eventAnswer = 0;
    std::deque<short> choices;  // answers of the lists; -1 (Esc) when none is left

    std::string log() const { return join(calls); }
    std::vector<std::string> only(const std::string& prefix) const
    {
        return startingWith(calls, prefix);
    }

    short say(short role, short text, short layout, const int16_t* subs, const int32_t* numbers,
              short ticks) override
    {
        add("say " + std::to_string(role) + ":" + std::to_string(text));
        boxes.push_back(calls.back() + " layout " + std::to_string(layout) + " ticks " +
                        std::to_string(ticks));
        return Story::say(role, text, layout, subs, numbers, ticks);
    }
    void showMessage(short x, short y, short w, short h, short sentence, const int16_t*,
                     const int32_t*, short ticks) override
    {
        add("message " + std::to_string(sentence));
        boxes.push_back(calls.back() + " at " + std::to_string(x) + "," + std::to_string(y) + " " +
                        std::to_string(w) + "x" + std::to_string(h) + " ticks " +
                        std::to_string(ticks));
    }
    // Each speech and message box with its layout or place and its time, in the order asked:
    // "say r:t layout l ticks n", "message s at x,y wxh ticks n".
    std::vector<std::string> boxes;
    short runEvent(short event) override
    {
        add("event " + std::to_string(event));
        return recordEvents ? event : Story::runEvent(event);
    }
    void vanishRole(short role) override
    {
        add("vanish " + std::to_string(role));
        Story::vanishRole(role);
    }
    bool recordEvents = true;  // events only recorded, not run
    std::function<void()> onKey;  // run at every arrow key the story presses for the leader
    bool recordActions = false;
    short runAction(short id, short kind) override
    {
        if (recordActions)
            add("action " + std::to_string(id) + " " + std::to_string(kind));
        return Story::runAction(id, kind);
    }

protected:
    void showView() override { ++shows; }
    void drawView() override { ++draws; }
    void fadeOut(short) override { add("fadeOut"); }
    void fadeIn(short) override { add("fadeIn"); }
    void recentre() override { add("recentre"); }
    void wait(short ms) override
    {
        if (recordWaits)
            add("wait " + std::to_string(ms));
    }
    void pressKey(uint8_t scan) override
    {
        add("key " + std::to_string(scan));
        if (onKey)
            onKey();
        Story::pressKey(scan);
    }
    short choose(short, short, const int16_t*, short) override
    {
        add("choose");
        if (choices.empty())
            return -1;
        const short c = choices.front();
        choices.pop_front();
        return c;
    }
    short playClip(short, short, const char* path, short) override
    {
        add(std::string("clip ") + path);
        return 1;
    }
    void playSound(const char* name) override { add(std::string("sound ") + name); }
    void loadRolesWith(const char* name, story::StoryPeopleArray* people) override
    {
        add(std::string("roles ") + name);
        Story::loadRolesWith(name, people);
    }

public:
    int shows = 0, draws = 0;
    bool recordWaits = true;

private:
    void add(const std::string& s) { calls.push_back(s); }
};

// A battle screen that pops scripted results (and money); a battle with none left is won.
class ScriptedBattle : public story::StoryBattle {
public:
    struct Outcome {
        short result;
        int32_t money;
    };
    std::deque<Outcome> outcomes;
    std::vector<story::FIGHT_PARAMS> fought;

    void fight(story::FIGHT_PARAMS& p) override
    {
        fought.push_back(p);
        Outcome o{story::kWon, 0};
        if (!outcomes.empty()) {
            o = outcomes.front();
            outcomes.pop_front();
        }
        p.result = o.result;
        if (o.result == story::kWon)
            p.money = o.money;
    }
};

// Each test in a data directory of its own with a small running game (StoryTest), a
// recording engine and a scripted battle screen.
class ScriptTest : public StoryTest {
public:
    void SetUp() override
    {
        StoryTest::SetUp();
        story::stopScript = 0;
        story::gameEnded = 0;
        story::gameOver = 0;
        story::demoMode = 0;
        story::storyBattle = &battle;
    }
    void TearDown() override
    {
        story::stopScript = 0;
        story::gameEnded = 0;
        story::gameOver = 0;
        story::storyBattle = nullptr;
        StoryTest::TearDown();
    }
    void write(const std::string& bytes, const std::string& name = "pflow.atn")
    {
        std::ofstream(std::filesystem::path(dir_) / name, std::ios::binary) << bytes;
    }
    // Loads records into the engine; every test starts from the file.
    void load(const std::vector<std::vector<int16_t>>& records)
    {
        write(actionFile(records));
        ASSERT_EQ(engine.load("pflow.atn"), 1);
    }
    // A scene role with that id on (x, y), facing down.
    static GRole& putRole(short slot, short id, short x, short y)
    {
        ROLE_RECORD r = blankRoleRecord();
        r.x = x;
        r.y = y;
        r.id = id;
        r.person = short(id + 100);
        r.facing = 1;
        story::sceneRoles()[slot].setup(&r, story::currentPeople);
        story::pdState.sceneRoleCount = short(story::pdState.sceneRoleCount + 1);
        return story::sceneRoles()[slot];
    }
    // The engine's calls that start with one of the prefixes, joined by "; ".
    std::string calls(std::initializer_list<const char*> prefixes) const
    {
        std::string s;
        for (const std::string& c : engine.calls)
            for (const char* p : prefixes)
                if (c.rfind(p, 0) == 0) {
                    s += (s.empty() ? "" : "; ") + c;
                    break;
                }
        return s;
    }
    RecordingStory engine;
    ScriptedBattle battle;
};

}  // namespace scripttest
