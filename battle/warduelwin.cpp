// The duel screen: portraits, names, strengths, morale numbers and bars, the exchanges in the
// centre, and the battlefield put back afterwards.
#include "warduelwin.h"

#include <algorithm>

#include "engine/flxlib.h"
#include "halwar.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "pc/pc.h"

using war::putOpaque;

namespace {

// Draws the duel screen from the rules' events. DuelScreen saves the battlefield's middle, paints
// the duel ground and grabs the ground under both morale numbers. The first DuelMorale draws
// portraits, names, strengths and bars; later ones redraw only the morale, pausing during an
// exchange. exchangeFrames opens an exchange's animation and saves the screen beneath it, each
// ExchangeFrame composes one frame over that, ExchangeEnd puts it back, and DuelEnd restores the
// battlefield with every panel and soldier.
constexpr int kFieldRecord = 640 * 480 + 4;
constexpr int kHeadW = 88, kHeadH = 104;  // "head.dat"
// The battlefield's middle, kept behind the centre animations.
constexpr int kMiddleX1 = 212, kMiddleY1 = 162, kMiddleX2 = 417, kMiddleY2 = 337;
// The strips under the morale numbers; they start where the number does, so none of an old
// number stays when a shorter one is drawn.
constexpr int kStripW = 60, kStripH = 20;

// The battlefield of this battle, or an empty image when its file is missing or damaged.
war::Image battlefield(const WarWindow& w)
{
    war::Image field;
    // Each record is a 640 by 480 picture plus 4 bytes, so the background's record number times
    // kFieldRecord is its offset. open reads pixels starting 4 bytes into the image.
    war::readPictures("halwarbk.raw", uint32_t(w.rules.backgroundRecord()) * kFieldRecord, 640, 480,
                      &field, 1);
    return field;
}

}  // namespace

WarDuelWindow::WarDuelWindow(WarWindow& window) : w_(window) {}
WarDuelWindow::~WarDuelWindow() = default;

// Morale at or below 0 gives 0, and 255 gives the full 226. Example: 128 gives 28928 / 255 = 113,
// which barColour paints 153.
int WarDuelWindow::barLength(int morale) { return std::max(morale, 0) * kBarLength / 255; }

int WarDuelWindow::barColour(int length)
{
    return length <= 69 ? 102 : length <= 109 ? 66 : length <= 199 ? 153 : 135;
}

bool WarDuelWindow::play(const WarEvent& e)
{
    switch (e.kind) {
        case WarEventKind::DuelScreen:
            open(e.officer, e.other, int16_t(e.number));
            return true;
        case WarEventKind::DuelMorale:
            if (!open_)
                return true;
            if (!panelsDrawn_) {
                drawPanels();
            } else {
                drawMorale();
                if (inExchange())
                    pc::delay(50);
            }
            return true;
        case WarEventKind::ExchangeFrame:
            exchangeFrame(int(e.number), e.sound);
            return true;
        case WarEventKind::ExchangeEnd:
            endExchange();
            return true;
        case WarEventKind::DuelEnd:
            close();
            return true;
        default:
            return false;
    }
}

void WarDuelWindow::open(int16_t enemyOfficer, int16_t playerOfficer, int16_t kind)
{
    officers_[0] = enemyOfficer;
    officers_[1] = playerOfficer;
    kind_ = kind;
    open_ = true;
    panelsDrawn_ = false;
    const war::Image field = battlefield(w_);
    centre_.clear();
    if (!field.empty()) {
        // When the battlefield can be read, its 206 by 176 middle, starting at column 212 and row
        // 162, is copied row by row; otherwise centre_ stays empty.
        const int cw = kMiddleX2 - kMiddleX1 + 1, ch = kMiddleY2 - kMiddleY1 + 1;
        centre_ = war::blankImage(cw, ch);
        for (int r = 0; r < ch; ++r)
            std::copy_n(field.data() + 4 + size_t(kMiddleY1 + r) * 640 + kMiddleX1, cw,
                        centre_.data() + 4 + size_t(r) * size_t(cw));
    }
    putOpaque(0, 0, w_.fieldPicture);
    // Grabbed after the duel ground is painted and before any number is drawn, so each strip is
    // clean ground for erasing an old number.
    for (int side = 0; side < 2; ++side)
        moraleStrips_[side] =
            war::grabScreen(kMoraleNumberX[side], kMoraleNumberY[side], kStripW, kStripH);
}

void WarDuelWindow::drawPanels()
{
    panelsDrawn_ = true;
    putOpaque(kMiddleX1, kMiddleY1, centre_);
    for (int side = 0; side < 2; ++side) {
        const int x = kPanelX[side], y = kPanelY[side];
        const int16_t officer = officers_[side];
        if (officer < 0 || officer >= kOfficers)
            continue;
        // Without "head.dat" the panel shows no face.
        war::Image head;
        // Portraits lie one per officer in head.dat, each 88 by 104 pixels plus 4 bytes.
        if (war::readPictures("head.dat", uint32_t(officer) * uint32_t(kHeadW * kHeadH + 4), kHeadW,
                              kHeadH, &head, 1))
            putOpaque(x + 6, y + 6, head);
        if (textObj) {
            textObj->show_sentence(short(x + 10), short(y + 121), short(320 + officer), char(255),
                                   3);
            textObj->show_number(short(x + 60), short(y + 121),
                                 WarRules::duelStrength(officerTable[officer], kind_), 66, 0);
        }
    }
    drawMorale();
}

void WarDuelWindow::drawMorale()
{
    for (int side = 0; side < 2; ++side) {
        const int16_t officer = officers_[side];
        if (officer < 0 || officer >= kOfficers)
            continue;
        const int morale = officerTable[officer].morale;
        putOpaque(kMoraleNumberX[side], kMoraleNumberY[side], moraleStrips_[side]);
        if (textObj)
            textObj->show_number(short(kMoraleNumberX[side]), short(kMoraleNumberY[side]),
                                 std::max(morale, 0), 255, 0);
        // The enemy's bar grows from its left end, the player's from its right end.
        const int f = barLength(morale);
        const int left = kBarLeft[side], right = left + kBarLength - 1;
        const int top = kBarTop[side], bottom = top + kBarHeight - 1;
        GViewPort::bar(short(left), short(top), short(right), short(bottom), 0);
        if (f > 0) {
            if (side == 0)
                GViewPort::bar(short(left), short(top), short(left + f - 1), short(bottom),
                               char(barColour(f)));
            else
                GViewPort::bar(short(right - f + 1), short(top), short(right), short(bottom),
                               char(barColour(f)));
        }
    }
}

int WarDuelWindow::exchangeFrames(const char* flc)
{
    // The previous animation is released first, so a failed open returns 0 and leaves inExchange
    // false.
    flc_.reset();
    if (!open_ || !flc)
        return 0;
    auto player = std::make_unique<FlxPlayer>();
    if (!player->open8Bit(flc))
        return 0;
    const int w = player->width(), h = player->high();
    part_ = war::onScreen(kCentreX, kCentreY, w, h);
    // part_ is the animation's rectangle clipped to the screen. under_ keeps what lies beneath it
    // for endExchange, and shown_ starts as a copy of it for frames to be composed onto.
    under_ = part_.visible() ? war::grabScreen(part_.left, part_.top, part_.width, part_.height)
                             : war::Image();
    shown_ = under_;
    frame_.assign(size_t(w) * size_t(h), 0);
    flc_ = std::move(player);
    return flc_->frames();
}

void WarDuelWindow::exchangeFrame(int i, const char* sound)
{
    if (!flc_)
        return;
    // Waiting for vertical sync paces the frames. An unreadable frame leaves the screen unchanged,
    // and the sound starts on frame 0 only.
    GViewPort::waitVS();
    if (!flc_->readFrame(frame_.data()))
        return;
    if (part_.visible()) {
        war::composeFrame(frame_.data(), flc_->width(), kCentreX, kCentreY, true, part_, under_,
                          shown_);
        putOpaque(part_.left, part_.top, shown_);
    }
    if (i == 0)
        war::playSound(sound);
}

void WarDuelWindow::endExchange()
{
    war::stopSounds();
    if (flc_) {
        // Restoring under_ and dropping the player ends inExchange, so later morale redraws stop
        // pausing.
        putOpaque(part_.left, part_.top, under_);
        flc_.reset();
    }
}

void WarDuelWindow::close()
{
    endExchange();
    open_ = false;
    const war::Image field = battlefield(w_);
    // Without the battlefield file, the screen is cleared to colour 0.
    if (field.empty())
        GViewPort::bar(0, 0, 639, 479, 0);
    else
        putOpaque(0, 0, field);
    for (int side : {0, 1})
        for (int i = 0; i < w_.rules.count(side == 1); ++i) {
            w_.drawPanel(side == 1, i);
            w_.drawSoldier(side == 1, i, 0);
        }
}
