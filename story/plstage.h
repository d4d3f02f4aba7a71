// What the story battle shows, without its rules: the battle's pictures (backgrounds, fighters,
// shadows, portraits, digits, lamps, pointer frames) and every drawing the battle makes with
// them: the battlefield revealed, fighters drawn, erased, flashed, blinked and falling, the
// status panels, the portraits, the floating numbers and the FLC animations of the actions.
//
// The battle draws straight to the screen. The upper 640 x 320 of the screen is the battlefield
// over a background picture kept here, so a fighter is erased by putting that picture back; the
// status panels and the portrait places are put back from the screen saved at set-up.
//
// Fighters: side 1 the party, side 0 the enemies, index 0..4. Every drawing checks its side
// and index and draws nothing for a fighter that has no picture.
#pragma once

#include <cstdint>
#include <vector>

#include "plpics.h"

class FlxPlayer;

namespace story {

// One FLC animation over the 640 x 320 battlefield, frame by frame: each frame drawn is the
// battlefield as it was with the frame's non-zero pixels laid over it (mirrored left to right
// across the battlefield when asked).
class PlAnimation {
public:
    static constexpr int kWorkW = 640, kWorkH = 320;
    PlAnimation();
    ~PlAnimation();
    PlAnimation(const PlAnimation&) = delete;
    PlAnimation& operator=(const PlAnimation&) = delete;

    // 0 when the file does not open, is of 16 bits a pixel or is larger than the battlefield
    // (with a line saying so).
    short open(const char* file);
    // Decodes up to the next frame to draw and composes it over `under` (a 640 x 320 image)
    // into `shown`. With `fast` the odd frames but the last are decoded and not drawn: a delta
    // frame builds on the one before it. False after the last frame or on a damaged one.
    bool next(bool fast, bool mirrored, const pl::Image& under, pl::Image& shown);
    // The frame `next` composed last (0 first).
    int frame() const { return frame_; }
    int frames() const { return frames_; }
    // Milliseconds between frames, from the header's speed (1/70 s), 10..200.
    uint32_t frameMs() const;

private:
    FlxPlayer* flc_;
    std::vector<char> pixels_;
    int w_ = 0, h_ = 0, frames_ = 0, frame_ = -1;
    short speed_ = 0;
};

class PlStage {
public:
    static constexpr int kSides = 2, kFighters = 5;
    static constexpr int kWorkW = 640, kWorkH = 320;
    static constexpr int kBackgrounds = 23;
    static constexpr int kFighterW = 40, kFighterH = 80;
    static constexpr int32_t kRoleRowBytes = 6408;  // party half, then enemy half
    static constexpr int kRoleRows = 163;
    static constexpr int kShadowW = 45, kShadowH = 45, kShadows = 85;
    static constexpr int kPortraitW = 125, kPortraitH = 150, kLastPortrait = 77;
    static constexpr int kDigitW = 7, kDigitH = 7, kDigitAdvance = 6;
    static constexpr int kLampW = 11, kLampH = 75, kLamps = 20;
    static constexpr int kPanelW = 44, kPanelY = 373, kPanelH = 107;
    static constexpr int kShadowY = 325;
    static constexpr uint8_t kFlashColour = 96, kNameColour = 184, kDigitColour = 255;

    // ---- Pictures. ----
    // The pictures every battle needs: digits ("sno.raw"), lamps ("light.raw"), the pointer
    // frames and the asleep mark ("plpnt.raw"), the menu's lower panel ("warmenu.raw"). False,
    // with a line naming the file, when one is missing or read short.
    bool loadCommon();
    // Background n (0..22) of "warbk.raw"; false (the background black) when n is out of range
    // or the file does not give it.
    bool loadBackground(short n);
    // A party member's picture: the first half of his row of "warrole.raw"; an enemy's: the
    // second half. -1 when "warrole.raw" does not open, 0 when the row is out of range or read
    // short (the fighter is then not drawn), 1 read.
    short loadRolePicture(short side, short i, short row);
    // An enemy's picture of w x h from "warspec.raw" at `offset`; -1 when the file does not
    // open, 0 when read short or of another size, 1 read.
    short loadSpecialPicture(short i, uint32_t offset, short w, short h);
    // The size of this battle's enemy pictures (40 x 80 unless the enemy table says otherwise).
    void setEnemySize(short w, short h);
    short enemyWidth() const { return enemyW; }
    short enemyHeight() const { return enemyH; }
    bool hasPicture(short side, short i) const;

    // ---- Places. ----
    short fighterX(short side, short i) const;
    short fighterY(short side, short i) const;
    short panelX(short side, short i) const { return short(side == 1 ? 419 + 44 * i : 44 * i); }
    static short pointerX(short member) { return short(415 + 45 * member); }
    static short pointerY(short member) { return short(140 + 20 * (member % 2)); }

    // ---- The battlefield. ----
    // The lower panel, then the background: backgrounds 0, 3, 4, 10, 11 and 17 open with their
    // animation ("frame\l00N.mmm"), the others are revealed in growing circles from the centre;
    // then the whole picture is drawn.
    void drawBackground(short n);
    // The lower panel of "warmenu.raw" at y 320 (black when there is none).
    void drawLowerPanel();
    // Saves the screen under every status panel and both portrait places.
    void saveScreens();

    // ---- Fighters. ----
    void drawFighter(short side, short i) const;
    // Puts the background back over the fighter's place.
    void eraseFighter(short side, short i) const;
    void drawShadow(short side, short i, short record);
    // The asleep mark over the fighter's head.
    void drawAsleep(short side, short i) const;
    // Erased and drawn `times` times, ms each way.
    void blink(short side, short i, short times, uint32_t ms) const;
    // Six flashes of the fighter's silhouette, then the fighter again (and the asleep mark).
    void hitFlash(short side, short i, bool asleep) const;
    // The background comes back over the fighter pixel by pixel, then whole (skipped: at once).
    void fall(short side, short i, bool quick) const;
    // The number rises from the fighter 20 pixels, in colour 96.
    void floatNumber(short side, short i, int32_t value) const;

    // ---- Panels and portraits. ----
    // The panel put back, the name (sentence role + 1, one glyph a row), HP and spirit in digits
    // (a number too long for its place ends at the panel's right edge) and the two lamps (HP
    // and spirit, in the element's colour).
    void drawPanel(short side, short i, short role, int32_t hp, int32_t maxHp, short spirit,
                   short element) const;
    // Both portrait places put back, then portrait n of "head.dat" at the side's place
    // (enemies mirrored except portraits 6 and 12); none above 77 or below 0.
    void drawPortrait(short side, short portrait);
    void clearPortraits() const;
    // Lamp picture of an element (bits 1, 2, 4, 8, 16; others as 1) filled to `value` of `most`.
    static short lampPicture(short element, int32_t value, int32_t most);

    // ---- Pointer. ----
    // Pointer frame `frame` (0..7) over party member `member`, with the screen under it saved;
    // hidePointer puts that screen back.
    void showPointer(short member, short frame);
    void hidePointer();

    // ---- Animations. ----
    // Plays an FLC over the battlefield: each frame's non-zero pixels over the battlefield as it
    // was, mirrored left to right across the battlefield when asked; the last frame stays on
    // the screen. With `fast` every frame is decoded but only the even ones and
    // the last are drawn. 0 when the file does not open, is of 16 bits a pixel or does
    // not fit the 640 x 320 battlefield (with a line saying so), else 1.
    short playAnimation(const char* file, bool mirrored, bool fast);

    const pl::Image& background() const { return back; }

protected:
    const pl::Image& picture(short side, short i) const { return fighters[side][i]; }
    bool valid(short side, short i) const
    {
        return side >= 0 && side < kSides && i >= 0 && i < kFighters;
    }
    void putBackground(int x, int y, int w, int h) const;

    pl::Image back;
    pl::Image fighters[kSides][kFighters];
    pl::Image digits[10];
    pl::Image lamps[kLamps];
    pl::Image pointerFrames[8];
    pl::Image asleepMark;
    pl::Image lowerPanel;
    pl::Image panelUnder[kSides][kFighters];
    pl::Image portraitUnder[kSides];
    pl::Image portrait;
    pl::Image pointerUnder;
    short pointerAtX = 0, pointerAtY = 0;
    short enemyW = kFighterW, enemyH = kFighterH;
};

}  // namespace story
