// The battle screen: the window and its timer, set-up of the pictures and the battlefield, the
// panels and soldiers, the message box and choice list every part of the battle uses, music
// and sound.
#include "halwar.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/msgdlg.h"
#include "common/rawpics.h"
#include "engine/gborder.h"
#include "engine/gsound.h"
#include "engine/listbox.h"
#include "lib/file.h"
#include "lib/gnotifir.h"
#include "lib/gtimer.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "pc/pc.h"

namespace {

constexpr int kPanelW = 75, kPanelH = 98, kSoldier = 60;
constexpr int kPortraitW = 44, kPortraitH = 52;

}  // namespace

WarWindow::WarWindow(WarDice& dice) : GWindow(0, 0, 640, 480, nullptr), rules(dice, this)
{
    setType(0);
    GTimer::add(this, objMethod(&WarWindow::onTimer), 10);
}

// Every picture is held by its own buffer, so a set-up that stopped half way leaves nothing
// behind that was never made.
WarWindow::~WarWindow() { GTimer::remove(this, objMethod(&WarWindow::onTimer)); }

short WarWindow::destroy()
{
    delete this;
    return 1;
}

short fightOnScreen()
{
    WarWindow* w = new WarWindow();
    if (!w->init(warParams)) {
        w->destroy();
        return 0;
    }
    w->run();
    w->end();
    w->destroy();
    return 1;
}

short WarWindow::end()
{
    GViewPort::fadeOut(4, 0);
    GViewPort::bar(0, 0, 639, 479, 0);
    return 1;
}

short WarWindow::onTimer()
{
    if (animationOn == 0)
        return 1;
    keepMusicPlaying();
    // The marker must stand on a unit of the player's; the battle goes on with the first.
    if (rules.my_peo_no < 0 || rules.my_peo_no >= rules.my_peo_max) {
        std::fprintf(stderr, "my_peo_no=%d,my_peo_max=%d\n", rules.my_peo_no, rules.my_peo_max);
        rules.my_peo_no = 0;
    }
    blinkMarker();
    animateSoldiers();
    return 1;
}

void WarWindow::blinkMarker()
{
    const int x = markerX(rules.my_peo_no), y = kMarkerY[1];
    markerBackground = war::grabScreen(x, y, 11, 11);
    if (markerPhase == 0)
        war::putTransparent(x, y, markers[0]);
    for (int i = 0; i < 300 && !biosKeyWaiting(); ++i)
        pc::delay(1);
    war::putOpaque(x, y, markerBackground);
    markerPhase = int16_t(1 - markerPhase);
}

namespace {

void frame(GWindow* w, GBorder* border)
{
    SPictures& p = pictures();
    w->setBaseImg(&p.basePicture);
    border->setImages(p.borderPictures[0].gets(), p.borderPictures[1].gets(),
                      p.borderPictures[2].gets(), p.borderPictures[3].gets(),
                      p.borderPictures[4].gets(), p.borderPictures[5].gets());
}

// The battle's message box; during automatic battle any key pressed while it shows is the
// player's wish to take over again.
class WarMessage : public MessageDialog {
public:
    WarMessage(short x, short y, short w, short h, GWindow* over, int16_t* keyPressed)
        : MessageDialog(x, y, w, h, 104, over, 1), keyPressed_(keyPressed)
    {
    }
    short key(uint8_t scan, uint8_t ascii) override
    {
        if (keyPressed_)
            *keyPressed_ = 1;
        return MessageDialog::key(scan, ascii);
    }

private:
    int16_t* keyPressed_;
};

MessageDialog* openBox(short x, short y, short w, short h, GWindow* over,
                       int16_t* keyPressed = nullptr)
{
    MessageDialog* box = new WarMessage(x, y, w, h, over, keyPressed);
    GBorder* border = new GBorder(0, 0, short(w - 10), short(h - 10), box);
    frame(box, border);
    box->setFrame(border);
    box->setMovable(0);
    return box;
}

}  // namespace

void WarWindow::showMessage(short x, short y, short w, short h, short sentence, short ticks,
                            const int16_t* inserts, const int16_t* colours, const int32_t* numbers)
{
    // A key is the wish to stop only while the computer fights for the player: the keys that
    // close the messages of his own turns are no such wish.
    if (rules.autoBattle == 1 && biosKeyWaiting())
        autoAbort = 1;
    Invalidated off(this);
    // The box is said both to switch the animation timer on when it closes and to leave it off
    // while a turn runs, so that the timer never draws into the turn's animations; a message
    // shown inside a turn or a duel would switch it on in the middle of them. The timer is put
    // back as the box found it: on between turns, off inside them.
    const int16_t was = animationOn;
    animationOn = 0;
    MessageDialog* box = openBox(x, y, w, h, this, rules.autoBattle == 1 ? &autoAbort : nullptr);
    box->setText(textObj, sentence, 1, 255);
    const int16_t none[5] = {-1, -1, -1, -1, -1};
    box->setSubSentences(inserts ? inserts : none);
    const int32_t zero[5] = {};
    box->setNumbers(numbers ? numbers : zero);
    if (colours)
        box->setInsertColors(colours);
    if (ticks <= 0)
        box->modal();
    else
        box->modal(ticks == 120 ? short(80) : ticks);
    box->destroy();
    animationOn = was;
}

short WarWindow::chooseFromList(short count, const int16_t* sentences, short style)
{
    if (count <= 0)
        return -1;
    struct Shape {
        short x, y, w, h, rows, cols, cellW;
    };
    const Shape shape = style == 3   ? Shape{400, 250, 100, 60, count, 1, 80}
                        : style == 1 ? Shape{450, 150, 180, 100, 16, 4, 80}
                                     : Shape{320, 150, 300, 100, count, 1, 180};
    MessageDialog* box = openBox(shape.x, shape.y, shape.w, shape.h, this);
    box->update();
    GListBox* list = new GListBox(300, 200, this);
    list->setItems(shape.rows, shape.cols, shape.cellW, 20, sentences, count, 1);
    list->setOnChoose(objMethod(&GWindow::endModal), list);
    GBorder* border = new GBorder(0, 0, 10, 10, list);
    frame(list, border);
    list->setBorderWin(border);
    short r;
    {
        Invalidated off(this);
        list->modal();
        r = list->getChoice();
    }
    list->destroy();
    box->destroy();
    return r < 0 || r >= count ? short(-1) : r;
}

void WarWindow::playMusic()
{
    if (sdState.musicOn != 1 || !soundObj)
        return;
    const int16_t song = rules.song;
    if (song < 0 || song >= kSongs) {
        std::fprintf(stderr, "halwar: no song %d\n", song);
        return;
    }
    if (hardDiskInstall == 1) {
        soundObj->stopTrack();
        soundObj->playTrack(short(song + 2));
    } else {
        soundObj->stopMusic();
        soundObj->playMusic((std::string("sound\\") + MUSIC_NAME[song]).c_str(), 1);
    }
}

void WarWindow::keepMusicPlaying()
{
    if (soundObj && hardDiskInstall == 1 && sdState.musicOn == 1 && soundObj->trackStatus() == 3)
        soundObj->playTrack(short(rules.song + 2));
}

void WarWindow::playSound(const char* file)
{
    if (file && soundObj && sdState.soundOn == 1)
        soundObj->playSound(file);
}

// The rules' set-up changes the officers (troop floors, formations); a battle that cannot be
// shown after all must leave them as the war routine gave them, for the duels that decide it.
short WarWindow::init(WAR_PARAMS& params)
{
    const std::vector<OFFICER_RECORD> officers(officerTable, officerTable + kOfficers);
    if (setUpScreen(params))
        return 1;
    std::copy(officers.begin(), officers.end(), officerTable);
    return 0;
}

short WarWindow::setUpScreen(WAR_PARAMS& params)
{
    drawn_ = false;
    animationOn = 0;
    if (!rules.setUpSides(params))
        return 0;
    playMusic();
    GNotifier::setKeySpeed(0, 0);
    notifier().useMouse(0);
    autoAbort = 0;
    markerPhase = 0;

    // The pictures the battle cannot be drawn without.
    struct Need {
        const char* file;
        bool ok;
    };
    Image snoMarkers[2];
    const Need needs[] = {
        {"sno.raw", rawpic::readPictures("sno.raw", 0, 7, 7, digits, 10) &&
                        rawpic::readPictures("sno.raw", 530, 11, 11, snoMarkers, 2)},
        {"magic.raw",
         rawpic::readPictures("magic.raw", 0, 60, 60, &confusedMark, 1) &&
             rawpic::readPictures("magic.raw", 3604, 45, 45, &magicBolt, 1) &&
             rawpic::readPictures("magic.raw", 3604 + 2029, 45, 45, &magicBoltEnemy, 1)},
        {"htit.raw", rawpic::readPictures("htit.raw", 0, kPanelW, kPanelH, &panelFrame, 1)},
        {"singlebk.raw", rawpic::readPictures("singlebk.raw", 0, 640, 480, &fieldPicture, 1)},
    };
    for (const Need& n : needs)
        if (!n.ok) {
            std::fprintf(stderr, "halwar: %s is missing or damaged\n", n.file);
            return 0;
        }
    markers[0] = snoMarkers[0];
    markers[1] = snoMarkers[1];
    // The troop numbers are drawn in white whatever colour the digits were drawn in.
    for (Image& d : digits)
        for (size_t i = 4; i < d.size(); ++i)
            if (d[i])
                d[i] = char(255);

    // The battlefield; without its picture the screen stays black under the men.
    Image background;
    if (rawpic::readPictures(
            "halwarbk.raw",
            uint32_t(rules.backgroundRecord()) * uint32_t(rawpic::recordBytes(640, 480)), 640, 480,
            &background, 1))
        war::putOpaque(0, 0, background);
    else
        GViewPort::bar(0, 0, 639, 479, 0);

    // Soldiers: the screen under each, and its two frames.
    File solder("solder.raw");
    if (!solder.open(File::kRead)) {
        std::fprintf(stderr, "halwar: solder.raw is missing\n");
        return 0;
    }
    solder.close();
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < rules.count(side == 1); ++i) {
            soldierBackgrounds[side][i] =
                war::grabScreen(soldierX(i), kSoldierY[side], kSoldier, kSoldier);
            loadSoldierFrames(side == 1, i);
            if (sprites[side][i][0].empty()) {
                std::fprintf(stderr, "halwar: solder.raw is damaged\n");
                return 0;
            }
        }

    // Portraits are optional: a unit without one still shows its panel, only without the face.
    // Leaving the panel out would hide the unit's name, troops and morale for the whole battle
    // for want of a picture.
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < rules.count(side == 1); ++i)
            rawpic::readPictures("mirsh.raw",
                                 uint32_t(rules.roleOf(side == 1, i)) *
                                     uint32_t(rawpic::recordBytes(kPortraitW, kPortraitH)),
                                 kPortraitW, kPortraitH, &portraits[side][i], 1);

    // Without the command panel the player could give no order.
    if (!rawpic::readPictures("icon.raw", 0, 336, 94, &iconPanel, 1) ||
        !rawpic::readPictures("icon.raw", uint32_t(rawpic::recordBytes(336, 94)), 35, 35, icons,
                              16)) {
        std::fprintf(stderr, "halwar: icon.raw is missing or damaged\n");
        return 0;
    }
    iconPanelBackground = war::grabScreen(kCommandPanelX, kCommandPanelY, 336, 94);

    // The field fades in bare; the men, their panels and the command panel come onto it.
    GViewPort::fadeIn(4, 0);
    for (int side : {0, 1})
        for (int i = 0; i < rules.count(side == 1); ++i) {
            panelBackgrounds[side][i] = war::grabScreen(panelX(i), kPanelY[side], kPanelW, kPanelH);
            drawPanel(side == 1, i);
            drawSoldier(side == 1, i, 0);
        }
    drawCommandPanel();
    drawn_ = true;
    // Officers the historical rule keeps out of the battle are seen to leave the field.
    rules.historicalRule();
    animationOn = 1;
    return 1;
}

void WarWindow::loadSoldierFrames(bool player, int i)
{
    const OFFICER_RECORD& o = rules.officerOf(player, i);
    int record = rules.soldierRecord(o) + (player ? 234 : 0);
    if (!rawpic::readPictures("solder.raw",
                              uint32_t(record) * uint32_t(rawpic::recordBytes(kSoldier, kSoldier)),
                              kSoldier, kSoldier, sprites[player][i], 2))
        sprites[player][i][0].clear();
}

void WarWindow::drawSoldier(bool player, int i, int frameNo)
{
    if (!rules.hasTroops(player, i))
        return;
    war::putOpaque(soldierX(i), kSoldierY[player], soldierBackgrounds[player][i]);
    war::putTransparent(soldierX(i), kSoldierY[player], sprites[player][i][frameNo & 1]);
    if (rules.order(player, i).state < 1)
        war::putTransparent(soldierX(i), kSoldierY[player], confusedMark);
}

void WarWindow::drawPanel(bool player, int i)
{
    const int px = panelX(i), py = kPanelY[player];
    if (!rules.hasTroops(player, i)) {
        war::putOpaque(px, py, panelBackgrounds[player][i]);
        return;
    }
    const OFFICER_RECORD& o = rules.officerOf(player, i);
    war::putOpaque(px, py, panelFrame);
    if (!panelBackgroundsTaken) {
        troopDigitsBackground = war::grabScreen(px + 10, py + 84, 63, 7);
        moraleBarBackground = war::grabScreen(px + 62, py + 27, 7, 53);
        panelBackgroundsTaken = true;
    }
    if (textObj)
        textObj->show_sentence(short(px + 15), short(py + 8), short(320 + rules.roleOf(player, i)),
                               char(255), 4);
    war::putOpaque(px + 12, py + 28, portraits[player][i]);

    // Troops in the small digits, right-aligned on the panel's middle.
    war::putOpaque(px + 10, py + 84, troopDigitsBackground);
    const std::string troops = std::to_string(int32_t(o.troops));
    int x = px + 39 - 6 * int(troops.size() - 1);
    for (char c : troops) {
        war::putTransparent(x, py + 84, digits[c - '0']);
        x += 7;
    }

    // Morale as a bar that fills upward and warms with the morale.
    war::putOpaque(px + 62, py + 27, moraleBarBackground);
    const int morale = o.morale;
    const int h = morale * 52 / 255;
    if (h >= 1)
        GViewPort::bar(short(px + 62), short(py + 79 - h), short(px + 68), short(py + 79),
                       char(h <= 16   ? 102
                            : h <= 34 ? 66
                                      : 153));
}

void WarWindow::drawCommandPanel()
{
    war::putTransparent(kCommandPanelX, kCommandPanelY, iconPanel);
}

void WarWindow::animateSoldiers()
{
    for (int side : {0, 1})
        for (int i = 0; i < rules.count(side == 1); ++i)
            if (soldierFrame == 1 || rules.order(side == 1, i).state > 0)
                drawSoldier(side == 1, i, soldierFrame == 1 ? 0 : 1);
    soldierFrame = int16_t(1 - soldierFrame);
}

void WarWindow::leaveField(bool player, int i)
{
    war::putOpaque(soldierX(i), kSoldierY[player], soldierBackgrounds[player][i]);
    war::putOpaque(panelX(i), kPanelY[player], panelBackgrounds[player][i]);
}

void WarWindow::report(const WarEvent& e)
{
    // Nothing is drawn before the pictures are there.
    if (!drawn_)
        return;
    const bool unitShown = e.unit >= 0 && e.unit < rules.count(e.player);
    switch (e.kind) {
        case WarEventKind::Message:
            showMessage(e.x, e.y, e.w, e.h, e.sentence, e.ticks, e.inserts, e.colours, e.numbers);
            break;
        case WarEventKind::Sound:
            playSound(e.file);
            break;
        case WarEventKind::Music:
            keepMusicPlaying();
            break;
        case WarEventKind::ClearKeys:
            GNotifier::clearKey();
            break;
        case WarEventKind::Panel:
            if (unitShown)
                drawPanel(e.player, e.unit);
            break;
        case WarEventKind::Soldier:
            if (unitShown)
                drawSoldier(e.player, e.unit, 0);
            break;
        case WarEventKind::Frames:
            if (unitShown) {
                loadSoldierFrames(e.player, e.unit);
                drawSoldier(e.player, e.unit, 0);
            }
            break;
        case WarEventKind::LeaveField:
            if (unitShown) {
                animate(e);  // the soldier dissolves
                leaveField(e.player, e.unit);
            }
            break;
        case WarEventKind::RisingNumber:
        case WarEventKind::Blink:
        case WarEventKind::Walk:
        case WarEventKind::Bolt:
        case WarEventKind::HitFlash:
            if (unitShown)
                animate(e);
            break;
        default:
            animate(e);
            break;
    }
}
