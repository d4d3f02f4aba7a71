// A starter of the role-playing mode for its tests and for looking at it; no program of the
// system starts the mode, and this one is built beside the tests, never installed. Run from a
// data directory of the mode (with a SAVE folder for saving):
//   storyrun [slot] [stand-in] [report]   a new game, or save slot 0..10 loaded (-1: a new game)
// It builds the mode's objects, a sound manager, the main view and the script engine over the
// data's "pflow.atn", then runs the event loop until the key script ends the program or the
// game ends. Battles are fought on the battle screen; with "stand-in" they are won at once
// without it. With "report" (the tests') it tells what happens on standard output: where the
// game starts, "step scene x y money items" after each step; scene entries, event points,
// talks, given items, action records and battles a line each, and every battle fought
// "fight battle enemy members" before and "fought result money art" after. A player sees none
// of it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/gsound.h"
#include "lib/gnotifir.h"
#include "lib/gvideo.h"
#include "lib/gviewprt.h"
#include "lib/main_entry.h"
#include "story/fight.h"
#include "story/plwar.h"
#include "story/pview.h"
#include "story/story.h"
#include "story/storyif.h"

namespace {

using namespace story;

bool reporting = false;

template <typename... A>
void tell(const char* format, A... args)
{
    if (!reporting)
        return;
    std::printf(format, args...);
    std::fflush(stdout);
}

// The real engine, telling what the view asks of it.
class ReportingStory : public Story {
public:
    using Story::runBattle;
    explicit ReportingStory(PView* v) : Story(v) {}

    short onStep(short scene, short x, short y) override
    {
        tell("step %d %d %d %ld %d\n", scene, x, y, long(pdState.money), int(pdState.itemCount));
        return Story::onStep(scene, x, y);
    }
    short onSceneEnter() override
    {
        tell("entered %s\n", pdState.frameFile);
        return Story::onSceneEnter();
    }
    short onEventPoint(short point, short scene, short x, short y) override
    {
        tell("event %d %d %d %d\n", point, scene, x, y);
        return Story::onEventPoint(point, scene, x, y);
    }
    short talk(short role, short talkNumber, short slot) override
    {
        tell("talk %d %d %d\n", role, talkNumber, slot);
        return Story::talk(role, talkNumber, slot);
    }
    short giveItem(short item) override
    {
        tell("item %d\n", item);
        return Story::giveItem(item);
    }
    short runAction(short id, short kind) override
    {
        tell("action %d %d\n", id, kind);
        return Story::runAction(id, kind);
    }
    short runEvent(short event) override
    {
        tell("story event %d\n", event);
        return Story::runEvent(event);
    }
    short runBattle(short battle, short enemy) override
    {
        tell("battle %d %d\n", battle, enemy);
        return Story::runBattle(battle, enemy);
    }
};

// Wins every battle at once, paying nothing.
class WinningBattle : public StoryBattle {
public:
    void fight(FIGHT_PARAMS& p) override
    {
        tell("fight %d %d %d\n", int(p.battleId), int(p.enemy), int(p.partyCount));
        GViewPort::fadeIn(4, 0);  // as a battle screen's set-up does
        p.result = kWon;
        tell("fought %d %ld %d\n", int(p.result), long(p.money), int(p.learnedArt));
    }
};

// The battle screen, telling what it was given and what came of it.
class ReportingBattle : public PlBattle {
public:
    void fight(FIGHT_PARAMS& p) override
    {
        tell("fight %d %d %d\n", int(p.battleId), int(p.enemy), int(p.partyCount));
        PlBattle::fight(p);
        tell("fought %d %ld %d\n", int(p.result), long(p.money), int(p.learnedArt));
    }
};

}  // namespace

int gmain(int argc, char* argv[])
{
    const short slot = short(argc > 1 ? std::atoi(argv[1]) : -1);
    bool standIn = false;
    for (int i = 2; i < argc; ++i) {
        standIn = standIn || std::strcmp(argv[i], "stand-in") == 0;
        reporting = reporting || std::strcmp(argv[i], "report") == 0;
    }
    if (!GViewPort::open("Svga256", 2)) {
        std::printf("cannot open the screen\n");
        return 1;
    }
    PData& pd = pdataObj();
    GVIDEO::setPalette(pd.palette());
    if (!pd.loadUiPictures())
        return 1;
    notifier().useMouse(0);
    GNotifier::setKeySpeed(0, 0);
    soundObj = new GSound(GSound::kStoryBuild);
    PView* view = new PView(nullptr);
    ReportingStory* engine = new ReportingStory(view);
    storyObj = engine;
    static WinningBattle winning;
    static ReportingBattle screen;
    storyBattle = standIn ? static_cast<StoryBattle*>(&winning) : &screen;
    if (!pd.startGame(slot)) {
        std::printf("cannot start the game from slot %d\n", slot);
        return 1;
    }
    view->setupView();
    const GRole& leader = partyRoles()[0];
    tell("scene %d, leader at %d %d\n", int(pdState.sceneNumber), leader.getX(), leader.getY());
    view->update();
    notifier().start();
    if (gameEnded)
        std::printf("the game has ended\n");
    storyObj = nullptr;
    engine->destroy();
    view->destroy();
    delete soundObj;
    soundObj = nullptr;
    return 0;
}
