// The role-playing mode's action file: any bytes as "pflow.atn" through the loader, then every
// record it holds run by the interpreter against a recording screen, with a party and a few
// roles on the map. A refused file holds no records; a run never reads outside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_files.h"
#include "story/fight.h"
#include "story/pdata.h"
#include "story/story.h"

namespace {

// Counts what the scripts ask of the screen; nothing waits, nothing is drawn.
class RecordingStory : public story::Story {
public:
    long asked = 0;
    short say(short role, short text, short layout, const int16_t* subs, const int32_t* numbers,
              short ticks) override
    {
        ++asked;
        return Story::say(role, text, layout, subs, numbers, ticks);
    }
    void showMessage(short, short, short, short, short, const int16_t*, const int32_t*,
                     short) override
    {
        ++asked;
    }

protected:
    void showView() override { ++asked; }
    void drawView() override { ++asked; }
    void wait(short ms) override
    {
        if (ms < 0)
            std::abort();
        ++asked;
    }
    void pressKey(uint8_t) override { ++asked; }
    short choose(short, short, const int16_t*, short count) override
    {
        return short(asked % (count + 1) - 1);
    }
};

// A battle won, lost or fled by turns.
class TurnBattle : public story::StoryBattle {
public:
    int n = 0;
    void fight(story::FIGHT_PARAMS& p) override
    {
        if (p.battleId < -1 || p.battleId >= story::kBattleTable || p.partyCount > 5)
            std::abort();
        const short results[3] = {story::kWon, story::kFled, story::kLost};
        p.result = results[n++ % 3];
    }
};

void resetGame()
{
    using namespace story;
    std::memset(&pdState, 0, sizeof pdState);
    pdState.partyCount = 1;
    pdState.sceneNumber = 1;
    pdState.flags[0] = 1;
    for (auto& item : pdState.items)
        item = -1;
    for (auto& book : pdState.books)
        for (auto& entry : book)
            entry = -1;
    std::strcpy(pdState.roleFile, "none");
    std::strcpy(pdState.frameFile, "god.frm");
    std::memcpy(roleStats, builtinRoleStats, sizeof roleStats);
    for (int i = 0; i < kPartySlots; ++i)
        partyRoles()[i].setup(nullptr, nullptr);
    for (int i = 0; i < kSceneSlots; ++i)
        sceneRoles()[i].setup(nullptr, nullptr);
    ROLE_RECORD r = blankRoleRecord();
    r.x = 20;
    r.y = 20;
    r.kind = 1;
    partyRoles()[0].setup(&r, currentPeople);
    for (short i = 0; i < 6; ++i) {
        r.id = short(i == 5 ? 200 : 3 + i);
        r.person = r.id;
        r.x = short(10 + i);
        sceneRoles()[i].setup(&r, currentPeople);
    }
    pdState.sceneRoleCount = 6;
    story::stopScript = 0;
    story::gameEnded = 0;
    story::gameOver = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    static story::PData& pdata = story::pdataObj();  // the objects over the fuzz directory
    (void)pdata;
    static TurnBattle battle;
    story::storyBattle = &battle;
    fuzz::put("pflow.atn", std::string(reinterpret_cast<const char*>(data), size));
    RecordingStory engine;
    if (!engine.load("pflow.atn")) {
        if (engine.recordCount() != 0 || engine.findAction(0) != -1)
            std::abort();
        return 0;
    }
    const std::vector<int16_t>& words = engine.items();
    size_t r = 0;
    for (int i = 0; i < engine.recordCount() && i < 64; ++i) {
        if (r + 2 >= words.size())
            std::abort();  // the loader let a record out of the file
        const short kind = words[r + 1], id = words[r + 2];
        resetGame();
        const int32_t found =
            kind == story::kActionKind ? engine.findAction(id) : engine.findTalk(id);
        if (found < 0 || size_t(found) > r)
            std::abort();
        engine.runAction(id, kind == story::kActionKind ? 1 : 0);
        for (int f = 0; f < story::kFlags; f += 97)
            if (story::pdState.flags[f] < 0)
                std::abort();
        if (story::pdState.partyCount < 0 || story::pdState.partyCount > story::kPartySlots)
            std::abort();
        // What a save keeps must still load: each last talk names a sentence.
        for (int16_t t : story::pdState.lastSentence)
            if (t < 0 || t >= story::kSentences - story::kTalkSentence)
                std::abort();
        r += size_t(words[r]) + 1;
    }
    return 0;
}
