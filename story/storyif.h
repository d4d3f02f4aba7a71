// What the role-playing mode's screen asks of the story scripts: the triggers after a step, a
// scene entry, an event point and a talk, and the services the screen hands over to them
// (giving an item, running an action record, a battle, the jump movie, the demo). The script
// engine derives from this; the screen reaches it through `storyObj`, and does nothing of the
// scripts' part while there is none.
#pragma once

namespace story {

class StoryScript {
public:
    virtual ~StoryScript() = default;

    // After every step of the leader on (x, y) of the scene.
    virtual short onStep(short scene, short x, short y) = 0;
    // After the party came into a scene through a link; 1 when a reaction ran.
    virtual short onSceneEnter() = 0;
    // The leader stands on event point `point` of the scene.
    virtual short onEventPoint(short point, short scene, short x, short y) = 0;
    // The player talked to a role of scene slot `slot`; 1 when the talk was heard.
    virtual short talk(short role, short talkNumber, short slot) = 0;
    virtual short giveItem(short item) = 0;
    // kind 1: action record `id`; any other kind: talk record `id`. 0 when there is none.
    virtual short runAction(short id, short kind) = 0;
    // Battle `value`; 3 means the battle did not happen.
    virtual short runBattle(short value) = 0;
    virtual short playJumpMovie() = 0;
    virtual short runDemo() = 0;
};

// The script engine of the running game; null while there is none.
extern StoryScript* storyObj;

}  // namespace story
