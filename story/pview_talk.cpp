// What Space does on the main view: talking to the role in front of the leader (the speech box
// with the speaker's portrait, the shop question, the heard talks) and, when nobody stands
// there, searching the cell in front for a hidden find.
#include <cstring>
#include <strings.h>

#include "common/msgdlg.h"
#include "engine/gborder.h"
#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "dialogs.h"
#include "listbox.h"
#include "pc/pc.h"
#include "pview.h"
#include "storyif.h"

namespace story {

namespace {

// The cell image drawn on a searched spot, by the scene's cell file.
struct Marker {
    const char* cellFile;
    int16_t image;
};
constexpr Marker kMarkers[10] = {{"world.cel", 55},  {"inner.cel", 400}, {"cave.cel", 237},
                                 {"stone.cel", 392}, {"snow.cel", 501},  {"town.cel", 202},
                                 {"wood.cel", 25},   {"ship.cel", 200},  {"tomb.cel", 244},
                                 {"sand.cel", 213}};

short markerImage()
{
    const char* name = gameData().getCellFile();
    for (const Marker& m : kMarkers)
        if (strcasecmp(name, m.cellFile) == 0)
            return m.image;
    return -1;
}

bool heardCounts(short id) { return id <= 65 || id == 73 || id == 74 || (id >= 153 && id <= 157); }

void give(short item)
{
    if (storyObj)
        storyObj->giveItem(item);
    else
        pdataObj().addItem(item);
}

}  // namespace

// Returns 0 when nothing was talked to and 1 once a role was found, even if it said nothing. Its
// speech box runs a loop of its own, and talkBusy stops a key pressed there from starting a second
// talk inside the first.
short PView::talk()
{
    if (talkBusy)
        return 0;
    PData& pd = pdataObj();
    if (const short p = pd.findPartyRole(1); p >= 0 && partyRoles()[p].getPerson() == 88)
        return 0;
    GRole& leader = partyRoles()[0];
    // The cell in front of the leader is the one looked at, both here and in search().
    const short ax = leader.aheadX(), ay = leader.aheadY();
    // Only roles the window shows can be talked to.
    GRole* role = nullptr;
    // Only the window's slots are scanned, and the first active role on the cell wins.
    for (short i = 0; i < GPlayWin::kSceneSlots && !role; ++i) {
        GRole* r = getSceneRole(i);
        if (r && r->isActive() && r->getX() == ax && r->getY() == ay)
            role = r;
    }
    if (!role)
        return 0;
    talkBusy = 1;
    // The pointer difference gives the role's index in sceneRoles(), which is passed to the
    // story's talk handler.
    const short slot = short(role - sceneRoles());
    // The role turns to the leader for the talk; its old facing is put back at the end.
    const short oldFacing = role->getFacing();
    role->faceTo(leader.getX(), leader.getY());
    update();

    // The last entry whose key flag is exactly 1 wins. If entries with keys 5 and 9 both have
    // their flags set, the key is 9; with none set it stays 0.
    short key = 0;
    for (const ROLE_ENTRY& e : role->getRecord()->entries)
        if (e.key >= 1 && e.key < kFlags && pdState.flags[e.key] == 1)
            key = e.key;
    role->setKey(key);
    short talkNo = role->nextValue();
    const short id = role->getId();
    const bool numbered = talkNo >= 1 && talkNo < kTalks;
    // For ids 0..65, a talk heard before is replaced by the sentence the role last said, so
    // repeating it replays that line; talks 13, 779 and 811 always play as they are. The first
    // hearing marks the talk.
    if (numbered && id >= 0 && id < 66 && talkNo != 13 && talkNo != 779 && talkNo != 811) {
        if (pdState.talkHeard[talkNo] == 1)
            talkNo = pdState.lastSentence[id];
        else
            pdState.talkHeard[talkNo] = 1;
    }
    // Ids -1 and 77 show no speech but still count as a talk; talkBusy must be cleared here
    // because of the early return.
    if (id == -1 || id == 77) {
        talkBusy = 0;
        return 1;
    }
    // The first sub-sentence is the speaker's person number plus one; the rest are zero, and every
    // number is zero.
    const int16_t subs[5] = {short(role->getPerson() + 1), 0, 0, 0, 0};
    const int32_t numbers[5] = {};
    speechBox(id, talkNo, 1, numbers, subs, 0);
    // Talk 13 opens the shop question instead of the story's handler. A handler that returns 1 for
    // an id in heardCounts marks the talk heard.
    if (talkNo == 13) {
        shopQuestion();
    } else if (storyObj && storyObj->talk(id, talkNo, slot) == 1 && talkNo >= 1 &&
               talkNo < kTalks && heardCounts(id)) {
        pdState.talkHeard[talkNo] = 1;
    }
    role->setFacing(oldFacing);
    update();
    talkBusy = 0;
    return 1;
}

// Sentence 1669 is always spoken as role 49, and a portrait is shown only for layout 1 and roles
// up to 161. On success the sentence is stored as the role's last one, and pending keys are
// cleared so the key that closed the box does nothing more.
short PView::speechBox(short role, short sentence, short layout, const int32_t* numbers,
                       const int16_t* subs, short ticks)
{
    if (sentence == 1669)
        role = 49;
    if (!speech(role, sentence, layout == 1 && role <= 161, numbers, subs, ticks))
        return 0;
    if (sentence > 0 && role >= 0 && role < kRoles)
        pdState.lastSentence[role] = sentence;
    GNotifier::clearKey();
    return 1;
}

short PView::speech(short role, short sentence, bool portrait, const int32_t* numbers,
                    const int16_t* subs, short ticks)
{
    // A talk number from a role file or a script that names no sentence shows nothing.
    const int text = sentence + kTalkSentence;
    if (!textObj || text < 0 || text >= textObj->sentenceCount())
        return 0;
    // The box's place depends on whether the speaker is in the party and whether a portrait is
    // shown.
    const SpeechPlace at = speechPlace(pdataObj().findPartyRole(role) >= 0, portrait);
    MessageDialog* box = new MessageDialog(at.x, at.y, at.w, at.h, 104, this, 1);
    // The frame is 10 pixels smaller than the box in each direction.
    box->setFrame(borderFor(box, short(at.w - 10), short(at.h - 10)));
    box->setBaseImg(&basePicture());
    box->setText(textObj, short(text), 1, 255);
    box->setNumbers(numbers);
    box->setSubSentences(subs);
    if (portrait) {
        // A speaker with no portrait (a role past the portraits, or one that head.dat lacks)
        // still speaks in the wide box, its text where it always stands, the portrait's place
        // left empty: a slip of the story's data must not end the game.
        char* face = pdataObj().getPortrait(role);
        // A portrait counts only if both its width and height are positive; otherwise a 150-pixel
        // margin keeps the text where the portrait would leave it.
        if (imageWidth(face) > 0 && imageHeight(face) > 0)
            box->setPortrait(face);
        else
            box->setMargin(150, 15);
    }
    runSpeech(box, ticks);
    return 1;
}

short PView::shopQuestion()
{
    Invalidated off(this);  // Esc is the question's, not the menu's
    // The list offers answers 358 and 359 and runs modally; shopAnswered is called on a choice.
    // shopList is set back to null after destroy so later calls see no list.
    shopList = new StoryListBox(300, 200, this, 1);
    const short answers[2] = {358, 359};
    shopList->setItems(2, 1, 60, 18, answers, 2, 1);
    framed(shopList);
    shopList->setOnChoose(objMethod(&PView::shopAnswered), this);
    shopList->modal();
    shopList->destroy();
    shopList = nullptr;
    return 1;
}

// A choice below 0 does nothing. Choice 0 opens the shop with the leader's level, and any other
// choice opens it with -1. The list is made invalid for as long as the shop is open.
short PView::shopAnswered()
{
    const short choice = shopList ? shopList->getChoice() : short(-1);
    if (choice < 0)
        return 1;
    shopList->setValid(0);
    openShop(choice == 0 ? short(roleStats[partyRoles()[0].getId()].level) : short(-1));
    shopList->setValid(1);
    return 1;
}

// Only the first available spot of this scene on the cell in front is taken, and the call returns
// 1. If no spot matches, sentence 351 is shown and it returns 0.
short PView::search()
{
    PData& pd = pdataObj();
    const GRole& leader = partyRoles()[0];
    const short x = leader.aheadX(), y = leader.aheadY();
    const short marker = markerImage();
    // The marker goes on the topmost layer.
    const short top = short(gameData().getLayerCount() - 1);
    for (SEARCH_SPOT& s : searchSpots) {
        if (s.scene != pdState.sceneNumber || s.available != 1 || s.x != x || s.y != y ||
            s.content == kFindNothing)
            continue;
        const short c = s.content;
        bool keepsNoMarker = false;
        if (c >= 0 && c < kItems) {
            if (c == 51) {
                pdState.flags[303] = 1;
            } else if (c >= 61 && c <= 65) {
                // The items 61..65 map in order onto flags 317..321 and a removed item. For
                // example, 63 sets flags[319] and removes taken[2], which is 59.
                static const short taken[5] = {55, 56, 59, 57, 58};
                pdState.flags[317 + c - 61] = 1;
                pd.removeItem(taken[c - 61]);
            } else if (c == 78) {
                pdState.flags[306] = 1;
                pdState.flags[60] = 1;
                pd.removeItem(79);
            } else if (c == 91) {
                pdState.flags[97] = 1;
            }
            // These items leave the cell without a marker.
            keepsNoMarker = c == 16 || c == 51 || (c >= 61 && c <= 65) || c == 78 || c == 91;
            // The item's name is sentence 180 plus its number, the same offset the status sheet
            // uses.
            const int16_t subs[5] = {short(180 + c), 0, 0, 0, 0};
            messageBox(100, 379, 300, 60, 350, subs, nullptr, 150);
            give(c);
            if (c == 38 && storyObj)
                storyObj->runAction(479, 1);
        } else if (c == kFindBundle) {
            messageBox(100, 379, 300, 60, 922, nullptr, nullptr, 150);
            give(58);
            give(99);
            give(101);
            pdState.flags[23] = 1;
        } else if (c == kFindMoney) {
            // Gives 500 to 1499 for a non-negative rand. A rand of 2345 gives 345 + 500 = 845.
            const int32_t amount = pc::rand() % 1000 + 500;
            pdState.money = pdState.money + amount;
            const int32_t numbers[5] = {amount, 0, 0, 0, 0};
            messageBox(100, 379, 300, 60, 2619, nullptr, numbers, 150);
            pd.playSound("treasure");
        } else {
            // An unknown content leaves the spot available, and the loop goes on to later spots.
            continue;  // no content this game knows
        }
        // The spot is used up, so it can't be searched again.
        s.available = 0;
        if (!keepsNoMarker && marker >= 0) {
            placeMapCell(x, y, marker, 0, top);
            // After the cell is placed, the view is handed the placed-cell list kept in pdState.
            setPlacedCells(pdState.placedCells, pdState.placedCount);
            update();
        }
        return 1;
    }
    messageBox(100, 379, 300, 60, 351, nullptr, nullptr, 150);
    return 0;
}

}  // namespace story
