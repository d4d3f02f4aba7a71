// A starter of the role-playing mode for its tests and for looking at it; no program of the
// system starts the mode, and this one is built beside the tests, never installed. Run from a
// data directory of the mode (with a SAVE folder for saving):
//   storyrun [slot]      a new game, or save slot 0..10 loaded
// It builds the mode's objects, a sound manager, the main view and a script engine that only
// reports what it is asked (the real one comes with the story scripts), then runs the event
// loop until the key script ends the program. After each step it prints
// "step scene x y money items"; talks, given items and battles print a line each.
#include <cstdio>
#include <cstdlib>

#include "engine/gsound.h"
#include "lib/gnotifir.h"
#include "lib/gvideo.h"
#include "lib/gviewprt.h"
#include "lib/main_entry.h"
#include "story/pview.h"
#include "story/storyif.h"

namespace {

using namespace story;

class ReportingScript : public StoryScript {
public:
    short onStep(short scene, short x, short y) override
    {
        say("step %d %d %d %ld %d\n", scene, x, y, long(pdState.money), int(pdState.itemCount));
        return 1;
    }
    short onSceneEnter() override
    {
        say("entered %s\n", pdState.frameFile);
        return 0;
    }
    short onEventPoint(short point, short scene, short x, short y) override
    {
        say("event %d %d %d %d\n", point, scene, x, y);
        return 1;
    }
    short talk(short role, short talkNumber, short slot) override
    {
        say("talk %d %d %d\n", role, talkNumber, slot);
        return 1;
    }
    short giveItem(short item) override
    {
        say("item %d\n", item);
        return pdataObj().addItem(item);
    }
    short runAction(short id, short kind) override
    {
        say("action %d %d\n", id, kind);
        return 0;
    }
    short runBattle(short value) override
    {
        say("battle %d\n", value);
        return 3;  // no battle screen here: the battle did not happen
    }
    short playJumpMovie() override { return 0; }
    short runDemo() override { return 0; }

private:
    template <typename... A>
    static void say(const char* format, A... args)
    {
        std::printf(format, args...);
        std::fflush(stdout);
    }
};

}  // namespace

int gmain(int argc, char* argv[])
{
    const short slot = short(argc > 1 ? std::atoi(argv[1]) : -1);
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
    static ReportingScript script;
    storyObj = &script;

    PView* view = new PView(nullptr);
    if (!pd.startGame(slot)) {
        std::printf("cannot start the game from slot %d\n", slot);
        return 1;
    }
    view->setupView();
    const GRole& leader = partyRoles()[0];
    std::printf("scene %d, leader at %d %d\n", int(pdState.sceneNumber), leader.getX(),
                leader.getY());
    std::fflush(stdout);
    view->update();
    notifier().start();
    view->destroy();
    delete soundObj;
    soundObj = nullptr;
    return 0;
}
