// The battle screen: set-up of the pictures and the battlefield, the panels and soldiers.
#include "halwar.h"

#include <cstdio>
#include <string>

#include "lib/file.h"
#include "lib/gviewprt.h"
#include "lib/text.h"

namespace {

constexpr int kPanelW = 75, kPanelH = 98, kSoldier = 60;
constexpr int kPortraitW = 44, kPortraitH = 52;

int recordSize(int w, int h) { return w * h + 4; }

// Reads `count` records of w x h from `offset` of the open file into `out`. Each record's
// header must give that size: a record read short or with another size makes the whole read
// fail, so nothing is ever drawn from a header the file chose.
bool readRecords(File& f, uint32_t offset, int w, int h, WarWindow::Image* out, int count)
{
    if (f.at(offset) != offset)
        return false;
    for (int i = 0; i < count; ++i) {
        WarWindow::Image& img = out[i];
        img.assign(size_t(recordSize(w, h)), 0);
        if (f.read(img.data(), int32_t(img.size())) != int32_t(img.size()) ||
            imageWidth(img.data()) != w || imageHeight(img.data()) != h) {
            img.clear();
            return false;
        }
    }
    return true;
}

bool readFile(const char* name, uint32_t offset, int w, int h, WarWindow::Image* out, int count)
{
    File f(name);
    if (!f.open(File::kRead))
        return false;
    bool ok = readRecords(f, offset, w, h, out, count);
    f.close();
    return ok;
}

WarWindow::Image blank(int w, int h)
{
    WarWindow::Image img(size_t(recordSize(w, h)), 0);
    putImageSize(img.data(), w, h);
    return img;
}

void put(int x, int y, const WarWindow::Image& img, short type)
{
    if (!img.empty())
        GViewPort::putImage(short(x), short(y), img.data(), type);
}

void grab(int x, int y, int w, int h, WarWindow::Image& img)
{
    img = blank(w, h);
    GViewPort::getImage(short(x), short(y), short(x + w - 1), short(y + h - 1), img.data());
}

}  // namespace

WarWindow::WarWindow(WarDice& dice) : rules(dice, this) {}

short WarWindow::init(WAR_PARAMS& params)
{
    drawn_ = false;
    if (!rules.setUp(params))
        return 0;

    // The pictures the battle cannot be drawn without.
    struct Need {
        const char* file;
        bool ok;
    };
    Image snoMarkers[2];
    const Need needs[] = {
        {"sno.raw", readFile("sno.raw", 0, 7, 7, digits, 10) &&
                        readFile("sno.raw", 530, 11, 11, snoMarkers, 2)},
        {"magic.raw", readFile("magic.raw", 0, 60, 60, &confusedMark, 1) &&
                          readFile("magic.raw", 3604, 45, 45, &magicBolt, 1) &&
                          readFile("magic.raw", 3604 + 2029, 45, 45, &magicBoltEnemy, 1)},
        {"htit.raw", readFile("htit.raw", 0, kPanelW, kPanelH, &panelFrame, 1)},
        {"singlebk.raw", readFile("singlebk.raw", 0, 640, 480, &fieldPicture, 1)},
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
    if (readFile("halwarbk.raw",
                 uint32_t(rules.backgroundRecord()) * uint32_t(recordSize(640, 480)), 640, 480,
                 &background, 1))
        put(0, 0, background, 0);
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
            grab(soldierX(i), kSoldierY[side], kSoldier, kSoldier, soldierBackgrounds[side][i]);
            loadSoldierFrames(side == 1, i);
            if (sprites[side][i][0].empty()) {
                std::fprintf(stderr, "halwar: solder.raw is damaged\n");
                return 0;
            }
        }

    // Portraits are optional: a unit without one shows its panel without it.
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < rules.count(side == 1); ++i)
            readFile(
                "mirsh.raw",
                uint32_t(rules.roleOf(side == 1, i)) * uint32_t(recordSize(kPortraitW, kPortraitH)),
                kPortraitW, kPortraitH, &portraits[side][i], 1);

    // Without the command panel the player could give no order.
    if (!readFile("icon.raw", 0, 336, 94, &iconPanel, 1)) {
        std::fprintf(stderr, "halwar: icon.raw is missing or damaged\n");
        return 0;
    }
    grab(kCommandPanelX, kCommandPanelY, 336, 94, iconPanelBackground);

    for (int side : {0, 1})
        for (int i = 0; i < rules.count(side == 1); ++i) {
            grab(panelX(i), kPanelY[side], kPanelW, kPanelH, panelBackgrounds[side][i]);
            drawPanel(side == 1, i);
            drawSoldier(side == 1, i, 0);
        }
    drawCommandPanel();
    drawn_ = true;
    return 1;
}

void WarWindow::loadSoldierFrames(bool player, int i)
{
    const OFFICER_RECORD& o = rules.officerOf(player, i);
    int record = rules.soldierRecord(o) + (player ? 234 : 0);
    if (!readFile("solder.raw", uint32_t(record) * uint32_t(recordSize(kSoldier, kSoldier)),
                  kSoldier, kSoldier, sprites[player][i], 2))
        sprites[player][i][0].clear();
}

void WarWindow::drawSoldier(bool player, int i, int frameNo)
{
    if (!rules.hasTroops(player, i))
        return;
    put(soldierX(i), kSoldierY[player], soldierBackgrounds[player][i], 0);
    put(soldierX(i), kSoldierY[player], sprites[player][i][frameNo & 1], 1);
    if (rules.order(player, i).state < 1)
        put(soldierX(i), kSoldierY[player], confusedMark, 1);
}

void WarWindow::drawPanel(bool player, int i)
{
    const int px = panelX(i), py = kPanelY[player];
    if (!rules.hasTroops(player, i)) {
        put(px, py, panelBackgrounds[player][i], 0);
        return;
    }
    const OFFICER_RECORD& o = rules.officerOf(player, i);
    put(px, py, panelFrame, 0);
    if (!panelBackgroundsTaken) {
        grab(px + 10, py + 84, 63, 7, troopDigitsBackground);
        grab(px + 62, py + 27, 7, 53, moraleBarBackground);
        panelBackgroundsTaken = true;
    }
    if (textObj)
        textObj->show_sentence(short(px + 15), short(py + 8), short(320 + rules.roleOf(player, i)),
                               char(255), 4);
    put(px + 12, py + 28, portraits[player][i], 0);

    // Troops in the small digits, right-aligned on the panel's middle.
    put(px + 10, py + 84, troopDigitsBackground, 0);
    const std::string troops = std::to_string(int32_t(o.troops));
    int x = px + 39 - 6 * int(troops.size() - 1);
    for (char c : troops) {
        put(x, py + 84, digits[c - '0'], 1);
        x += 7;
    }

    // Morale as a bar that fills upward and warms with the morale.
    put(px + 62, py + 27, moraleBarBackground, 0);
    const int morale = o.morale;
    const int h = morale * 52 / 255;
    if (h >= 1)
        GViewPort::bar(short(px + 62), short(py + 79 - h), short(px + 68), short(py + 79),
                       char(h <= 16   ? 102
                            : h <= 34 ? 66
                                      : 153));
}

void WarWindow::drawCommandPanel() { put(kCommandPanelX, kCommandPanelY, iconPanel, 1); }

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
    put(soldierX(i), kSoldierY[player], soldierBackgrounds[player][i], 0);
    put(panelX(i), kPanelY[player], panelBackgrounds[player][i], 0);
}

void WarWindow::report(const WarEvent& e)
{
    // What the rules say during set-up (units the historical rule takes off the field) is
    // drawn with the rest once the pictures are there.
    if (!drawn_)
        return;
    // An event about a unit must name one of this battle's (messages, sounds, animations and
    // the duel name none).
    switch (e.kind) {
        case WarEventKind::Panel:
        case WarEventKind::Soldier:
        case WarEventKind::Frames:
        case WarEventKind::LeaveField:
        case WarEventKind::RisingNumber:
        case WarEventKind::Blink:
        case WarEventKind::Walk:
        case WarEventKind::Bolt:
        case WarEventKind::HitFlash:
            if (e.unit < 0 || e.unit >= rules.count(e.player))
                return;
            break;
        default:
            break;
    }
    switch (e.kind) {
        case WarEventKind::Panel:
            drawPanel(e.player, e.unit);
            break;
        case WarEventKind::Soldier:
            drawSoldier(e.player, e.unit, 0);
            break;
        case WarEventKind::Frames:
            loadSoldierFrames(e.player, e.unit);
            drawSoldier(e.player, e.unit, 0);
            break;
        case WarEventKind::LeaveField:
            anim.play(e);
            leaveField(e.player, e.unit);
            break;
        default:
            if (!anim.play(e))
                duelScreen.play(e);
            break;
    }
}
