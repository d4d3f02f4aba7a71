// The strategy battle's animations and their sounds: the explosions of normal attacks
// ("bomb*.flc", one per attack boost), the charge ("group*.flc"), every special ("halg*.flc"
// of the officers' own specials, "hal{s,m,l}*.flc" of the learned ones in three sizes) and the
// duel ("fstart", "dstart", the exchanges, the ends).
//
// The battle plays these mirrored left to right (all but the duel's openings and ends), so
// each is drawn as it should look on the screen and turned before it is written. Effects sit
// on the soldiers of the row they hit: the files without "a" over the player's row at the
// bottom, those with "a" over the enemy's row at the top. A person tells the effects apart by
// their look (blades for damage, flames, ice, lightning and wind for magic, rings for
// confusion, rising crosses for healing, waves for morale) and by the number of the special
// drawn beside them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle_pictures.h"
#include "canvas.h"
#include "digits.h"
#include "flcenc.h"
#include "media.h"
#include "palette.h"

namespace mkdata {

namespace {

using namespace pal;

// Soldier centres on the screen: x of unit j, y of the enemy's and the player's row.
int soldierCentreX(int j) { return 149 + 80 * j; }
constexpr int kEnemyRowY = 188, kPlayerRowY = 344;

flcenc::Pixels turned(const Canvas& c, bool mirror)
{
    flcenc::Pixels px = c.pixels();
    if (mirror)
        for (int y = 0; y < c.height(); ++y)
            std::reverse(px.begin() + y * c.width(), px.begin() + (y + 1) * c.width());
    return px;
}

// The animation and, unless the effects maker already gives it, its sound of the same name.
void writeFlc(DataSet& set, const std::string& name, const std::vector<Canvas>& frames,
              bool playedMirrored, uint32_t ms, bool withSound = true)
{
    std::vector<flcenc::Pixels> px;
    for (const Canvas& c : frames)
        px.push_back(turned(c, playedMirrored));
    set.write("mov/" + name + ".flc",
              flcenc::encode(true, frames[0].width(), frames[0].height(), px, ms));
    if (withSound)
        set.write("sound/" + name + ".wav", wavEffect(name + ".wav"));
}

}  // namespace

void effect(Canvas& c, Look look, int cx, int cy, double t, int hue, int size)
{
    const double s = 0.7 + 0.3 * size;
    switch (look) {
        case Look::Blades:  // slashes drawn across the men, then drops
            for (int k = 0; k < 3; ++k) {
                const double reach = std::min(1.0, t * 2.5 - k * 0.4);
                if (reach <= 0)
                    continue;
                const int x0 = cx - int(28 * s) + k * 10, y0 = cy - int(28 * s);
                const int len = int(56 * s * reach);
                for (int w = 0; w < size + 1; ++w)
                    c.line(x0 + w, y0, x0 + w + len, y0 + len, w == 0 ? kWhite : hue + 3);
            }
            if (t > 0.5)
                for (int k = 0; k < 6 * size; ++k)
                    c.ellipse(cx - 25 + (k * 37) % 50, cy + int((t - 0.5) * 60) + (k * 13) % 20, 2,
                              2, hue + 1);
            break;
        case Look::Fire:  // flames rising from the ground under the men
            for (int k = 0; k < 5 + 2 * size; ++k) {
                const double phase = std::fmod(t * 2 + k * 0.17, 1.0);
                const int x = cx - int(25 * s) + (k * 23) % int(50 * s + 1);
                const int y = cy + 25 - int(phase * 60 * s);
                const double r = 10 * s * (1 - phase) + 2;
                c.ellipse(x, y, r * 0.7, r, hue + 4 + int(phase * 8));
                c.ellipse(x, y + r * 0.3, r * 0.35, r * 0.5, kGold + 1);
            }
            break;
        case Look::Ice:  // shards falling on the men and shattering
            for (int k = 0; k < 6 + 2 * size; ++k) {
                const int x = cx - 28 + (k * 29) % 56;
                const int y = cy - 90 + int(t * 100) + (k * 17) % 30;
                const int r = 3 + size + k % 3;
                for (int d = 0; d <= r; ++d) {
                    c.bar(x - (r - d) / 2, y - d * 2, x + (r - d) / 2, y - d * 2 + 1,
                          d == r ? kWhite : hue + 1 + d % 2);
                    c.bar(x - (r - d) / 2, y + d * 2, x + (r - d) / 2, y + d * 2 + 1, hue + 2);
                }
            }
            break;
        case Look::Lightning: {  // a jagged bolt from the sky, flashing
            int x = cx - 4 + int(std::sin(t * 20) * 6), y = cy - 140;
            const int colour = int(t * 10) % 2 ? kWhite : hue + 2;
            for (int seg = 0; seg < 8 && y < cy + 20; ++seg) {
                const int nx = cx + ((seg * 37 + int(t * 50)) % 31) - 15, ny = y + 20;
                for (int w = -size; w <= size; ++w)
                    c.line(x + w, y, nx + w, ny, colour);
                x = nx;
                y = ny;
            }
            c.ellipse(cx, cy + 20, 12 * s * t + 2, 5 * s * t + 1, hue + 1);
            break;
        }
        case Look::Wind:  // a whirlwind of dots turning round the men
            for (int k = 0; k < 80 * size; ++k) {
                const double a = k * 0.35 + t * 12;
                const double r = 6 + (k % 40) * 0.8 * s;
                c.dot(cx + int(r * std::cos(a)),
                      cy + 20 - (k % 40) * 2 + int(r * 0.3 * std::sin(a)),
                      k % 3 ? hue + 1 : kWhite);
            }
            break;
        case Look::Rings:  // rings widening round the men, stars circling their heads
            for (int k = 0; k < 3; ++k) {
                const double r = std::fmod(t + k / 3.0, 1.0) * 30 * s + 4;
                for (int a = 0; a < 90; ++a)
                    c.dot(cx + int(r * std::cos(a * 0.07)), cy + int(r * 0.6 * std::sin(a * 0.07)),
                          hue + 1 + k);
            }
            for (int k = 0; k < 3 + size; ++k) {
                const double a = t * 8 + k * 6.283 / (3 + size);
                const int x = cx + int(22 * std::cos(a)), y = cy - 26 + int(6 * std::sin(a));
                c.line(x - 3, y, x + 3, y, kGold + 2);
                c.line(x, y - 3, x, y + 3, kGold + 2);
            }
            break;
        case Look::Healing:  // green crosses rising from the men
            for (int k = 0; k < 4 + 2 * size; ++k) {
                const double phase = std::fmod(t * 1.5 + k * 0.23, 1.0);
                const int x = cx - 24 + (k * 19) % 48, y = cy + 20 - int(phase * 70);
                const int r = 2 + size;
                c.bar(x - r, y - 1, x + r, y + 1, hue + 2);
                c.bar(x - 1, y - r, x + 1, y + r, hue + 2);
                c.dot(x, y, kWhite);
            }
            break;
        case Look::Waves:  // waves of a war drum beating on the men
            for (int k = 0; k < 2 + size; ++k) {
                const double r = std::fmod(t * 2 + k * 0.3, 1.0) * 40 * s + 5;
                for (int a = -20; a <= 20; ++a)
                    c.dot(cx + int(r * std::sin(a * 0.05)), cy - 40 + int(r * std::cos(a * 0.05)),
                          hue + k % 3);
            }
            c.bar(cx - 2, cy - 52, cx + 2, cy - 44 + int(4 * std::sin(t * 20)), kGold + 2);
            break;
    }
}

namespace {

// The look and ramp of a special of `gofu_data` row 0..43.
struct Special {
    Look look;
    int hue;
};
Special specialOf(int row)
{
    static const int kBladeHues[] = {kRed, kOrange, kGold, kFire, kDeepRed, kAmber};
    if (row <= 10)
        return {Look::Blades, kBladeHues[row % 6]};
    switch (row) {
        case 11:
            return {Look::Fire, kFire};
        case 13:
            return {Look::Lightning, kGold};
        case 15:
            return {Look::Ice, kCyan};
        case 12:
        case 16:
        case 17:
        case 18:
            return {Look::Rings, row % 2 ? kPurple : kBlue};
        case 14:
        case 19:
            return {Look::Healing, row == 14 ? kGreen : kLeaf};
        default:
            break;
    }
    static const Special kGroups[8] = {
        {Look::Fire, kFire},   {Look::Ice, kCyan},     {Look::Lightning, kGold},
        {Look::Wind, kOlive},  {Look::Rings, kPurple}, {Look::Healing, kGreen},
        {Look::Waves, kAmber}, {Look::Rings, kBlue},
    };
    return kGroups[(row - 20) / 3];
}

constexpr int kSpecialFrames = 10;

// A special over a whole row of the screen (the officers' own specials and the learned ones of
// the third level): every soldier place of the row, the number of the special at the left.
void fullScreenSpecial(DataSet& set, const std::string& name, int row, bool enemyRow, int size)
{
    const Special sp = specialOf(row);
    const int cy = enemyRow ? kEnemyRowY : kPlayerRowY;
    std::vector<Canvas> frames;
    for (int f = 0; f < kSpecialFrames; ++f) {
        Canvas c(640, 480, 0);
        const double t = double(f) / kSpecialFrames;  // never a whole cycle: the last frame differs
        if (size == 3)                                // the third level lights the whole row
            for (int x = 100; x < 580; x += 3)
                c.dot(x, cy + int(40 * std::sin(x * 0.05 + t * 6)), sp.hue + 2);
        for (int j = 0; j < 5; ++j)
            effect(c, sp.look, soldierCentreX(j), cy, t, sp.hue, size);
        number(c, 20, cy - 10, row, kWhite, 4);
        frames.push_back(std::move(c));
    }
    writeFlc(set, name, frames, true, 20);
}

// A learned special of the second level: a band over the five soldiers of a row, drawn at
// (115, 200) over the player's row or (115, 50) over the enemy's.
void bandSpecial(DataSet& set, const std::string& name, int row, bool enemyRow)
{
    const Special sp = specialOf(row);
    const int top = enemyRow ? 50 : 200;
    const int cy = (enemyRow ? kEnemyRowY : kPlayerRowY) - top;
    std::vector<Canvas> frames;
    for (int f = 0; f < kSpecialFrames; ++f) {
        Canvas c(450, 200, 0);
        const double t = double(f) / kSpecialFrames;  // never a whole cycle: the last frame differs
        for (int j = 0; j < 5; ++j)
            effect(c, sp.look, soldierCentreX(j) - 115, cy, t, sp.hue, 2);
        number(c, 2, 2, row, kWhite, 3);
        frames.push_back(std::move(c));
    }
    writeFlc(set, name, frames, true, 45);
}

// A learned special of the first level (and healing by goods): one column over one soldier,
// drawn at (114 + 80 x unit, 224) or (.., 68), the soldier's middle at (35, 120).
void columnSpecial(DataSet& set, const std::string& name, int row)
{
    const Special sp = specialOf(row);
    std::vector<Canvas> frames;
    for (int f = 0; f < kSpecialFrames; ++f) {
        Canvas c(70, 240, 0);
        const double t = double(f) / kSpecialFrames;  // never a whole cycle: the last frame differs
        effect(c, sp.look, 35, 120, t, sp.hue, 1);
        number(c, 2, 2, row, kWhite, 2);
        frames.push_back(std::move(c));
    }
    writeFlc(set, name, frames, true, 90);
}

// The explosion of a normal attack, 160 x 160 round the target soldier: a fire ball and one
// ring more per level of the attack's boost.
void bomb(DataSet& set, int boost)
{
    static const int kHues[4] = {kFire, kOrange, kRed, kGold};
    const int hue = kHues[boost];
    std::vector<Canvas> frames;
    for (int f = 0; f < 8; ++f) {
        Canvas c(160, 160, 0);
        const double t = double(f + 1) / 8;
        const double r = 50 * std::sqrt(t);
        c.ellipse(80, 80, r, r, hue + 4 + int(t * 6));
        c.ellipse(80, 80, r * 0.6, r * 0.6, kGold + 1);
        if (t > 0.5)
            c.ellipse(80, 80, r * (t - 0.4), r * (t - 0.4), 0);
        for (int k = 1; k <= boost; ++k) {
            const double rr = r + 8 * k + t * 10;
            for (int a = 0; a < 160; ++a)
                c.dot(80 + int(rr * std::cos(a * 0.04)), 80 + int(rr * std::sin(a * 0.04)),
                      k % 2 ? kWhite : hue + 2);
        }
        for (int k = 0; k < 8 + 4 * boost; ++k) {  // sparks
            const double a = k * 6.283 / (8 + 4 * boost);
            const double d = r + 4 + t * 20;
            c.bar(80 + int(d * std::cos(a)), 80 + int(d * std::sin(a)), 81 + int(d * std::cos(a)),
                  81 + int(d * std::sin(a)), kGold + 2);
        }
        frames.push_back(std::move(c));
    }
    writeFlc(set, boost ? "bomb" + std::to_string(boost) : std::string("bomb"), frames, true, 60,
             false);
}

// A small running man of a side: red for the enemy (running down), blue for the player (up).
void runner(Canvas& c, int x, int y, bool player, int step)
{
    const int coat = player ? kBlue + 1 : kRed + 1;
    c.ellipse(x, y - 6, 3, 3, kSkin + 1);
    c.bar(x - 3, y - 2, x + 3, y + 6, coat);
    c.bar(x - 3, y + 7, x - 2, y + 11 - (step % 2) * 2, kGrey + 4);
    c.bar(x + 2, y + 7, x + 3, y + 9 + (step % 2) * 2, kGrey + 4);
    c.line(x + 5, y - 10, x + 5, y + 8, kGrey + 12);
}

// The charge: the whole other side running at the row of `enemyRow` and dust where it hits.
void charge(DataSet& set, const std::string& name, bool enemyRow)
{
    const int cy = enemyRow ? kEnemyRowY : kPlayerRowY;
    const int dir = enemyRow ? -1 : 1;  // the runners come from the other row
    std::vector<Canvas> frames;
    for (int f = 0; f < 12; ++f) {
        Canvas c(640, 480, 0);
        const double t = double(f) / 11;
        for (int j = 0; j < 5; ++j)
            for (int k = 0; k < 6; ++k) {
                const int x = soldierCentreX(j) - 20 + (k % 3) * 20;
                const int y = cy - dir * (110 - int(t * 90)) + (k / 3) * 14 * dir;
                runner(c, x, y, enemyRow, f + k);
            }
        if (t > 0.6)
            for (int j = 0; j < 5; ++j)
                c.ellipse(soldierCentreX(j), cy + 20, 30 * (t - 0.4), 8 * (t - 0.4), kOlive + 6);
        frames.push_back(std::move(c));
    }
    writeFlc(set, name, frames, true, 20, false);  // both sides charge to "group.wav"
}

// Duel pictures: 240 x 180, the enemy officer at the upper left, the player's at the lower right.
constexpr int kDuelW = 240, kDuelH = 180;
struct Pose {
    int x, y;
    double arm;  // angle of the weapon arm, radians
    bool down;   // fallen
};

void duelist(Canvas& c, const Pose& p, bool player, bool mage)
{
    const int coat = player ? kBlue + 1 : kRed + 1;
    if (p.down) {
        c.bar(p.x - 22, p.y + 14, p.x + 10, p.y + 22, coat);
        c.ellipse(p.x + 16, p.y + 18, 6, 6, kSkin + 1);
        return;
    }
    c.ellipse(p.x, p.y - 24, 7, 7, kSkin + 1);
    c.bar(p.x - 8, p.y - 16, p.x + 8, p.y + 12, coat);
    if (mage)
        c.bar(p.x - 12, p.y + 4, p.x + 12, p.y + 24, coat + 1);  // robe
    else {
        c.bar(p.x - 7, p.y + 13, p.x - 3, p.y + 28, kGrey + 4);
        c.bar(p.x + 3, p.y + 13, p.x + 7, p.y + 28, kGrey + 4);
    }
    const int hx = p.x + int(26 * std::cos(p.arm)), hy = p.y - 10 + int(26 * std::sin(p.arm));
    c.line(p.x, p.y - 10, hx, hy, kSkin + 1);
    if (mage) {
        c.line(hx, hy + 20, hx, hy - 20, kOrange + 1);  // staff
        c.ellipse(hx, hy - 22, 4, 4, player ? kCyan + 2 : kPurple + 2);
    } else {
        c.line(hx, hy, hx + int(24 * std::cos(p.arm - 1.2)), hy + int(24 * std::sin(p.arm - 1.2)),
               kWhite);
    }
}

const Pose kEnemyAt{70, 60, -0.5, false}, kPlayerAt{170, 120, 3.6, false};

void spark(Canvas& c, int x, int y, int r, int hue)
{
    for (int k = 0; k < 8; ++k) {
        const double a = k * 0.785;
        c.line(x, y, x + int(r * std::cos(a)), y + int(r * std::sin(a)), k % 2 ? kWhite : hue);
    }
}

// The duel's opening: the two come in from the sides (swords for kind 0, staves for kind 1).
void duelOpening(DataSet& set, const std::string& name, bool mage)
{
    std::vector<Canvas> frames;
    for (int f = 0; f < 12; ++f) {
        Canvas c(kDuelW, kDuelH, 0);
        const double t = double(f) / 11;
        Pose e = kEnemyAt, p = kPlayerAt;
        e.x = int(-20 + (e.x + 20) * t);
        p.x = int(260 - (260 - p.x) * t);
        // The last frame stays under the exchanges, which draw the two themselves: it holds
        // only the flash of their meeting.
        if (f < 11) {
            duelist(c, e, false, mage);
            duelist(c, p, true, mage);
        } else {
            spark(c, 120, 90, 14, mage ? kPurple + 2 : kGold + 2);
        }
        frames.push_back(std::move(c));
    }
    writeFlc(set, name, frames, false, 45);
}

// An exchange of blows: the two strike in turn, sparks where the blades meet. `special` 1..5
// adds a special blow of the upper (`fromEnemy`) or the lower officer, each in its own colour
// and with its own number of blades.
void swordExchange(DataSet& set, const std::string& name, int frameCount, int special,
                   bool fromEnemy)
{
    static const int kHues[6] = {kGold, kFire, kCyan, kPurple, kGreen, kRed};
    std::vector<Canvas> frames;
    for (int f = 0; f < frameCount; ++f) {
        Canvas c(kDuelW, kDuelH, 0);
        Pose e = kEnemyAt, p = kPlayerAt;
        const bool enemyStrikes = special ? fromEnemy : (f / 5) % 2 == 0;
        const double swing = std::sin(f * 0.6);
        if (enemyStrikes) {
            e.x += 20 + int(10 * swing);
            e.arm += swing;
        } else {
            p.x -= 20 + int(10 * swing);
            p.arm += swing;
        }
        duelist(c, e, false, false);
        duelist(c, p, true, false);
        if (f % 5 == 0)
            spark(c, 120, 90, 10, kGold + 2);
        if (special) {
            const int hue = kHues[special];
            const int tx = enemyStrikes ? p.x : e.x, ty = enemyStrikes ? p.y : e.y;
            for (int k = 0; k < special; ++k) {
                const double a = f * 0.4 + k * 6.283 / special;
                c.line(tx, ty - 10, tx + int(30 * std::cos(a)), ty - 10 + int(30 * std::sin(a)),
                       hue + 2);
            }
            number(c, enemyStrikes ? 4 : 220, enemyStrikes ? 160 : 4, special, kWhite, 2);
        }
        frames.push_back(std::move(c));
    }
    writeFlc(set, name, frames, true, 45);
}

// A spell of a duel of wits: orbs (1), lightning (2) or a fire storm (3) from the upper
// (`fromEnemy`) or the lower officer to the other.
void spellExchange(DataSet& set, const std::string& name, int strength, bool fromEnemy)
{
    std::vector<Canvas> frames;
    for (int f = 0; f < 20; ++f) {
        Canvas c(kDuelW, kDuelH, 0);
        Pose e = kEnemyAt, p = kPlayerAt;
        (fromEnemy ? e : p).arm = fromEnemy ? -1.2 : 4.4;
        duelist(c, e, false, true);
        duelist(c, p, true, true);
        const Pose& from = fromEnemy ? e : p;
        const Pose& to = fromEnemy ? p : e;
        const double t = (f % 10) / 9.0;
        const int x = from.x + int((to.x - from.x) * t), y = from.y + int((to.y - from.y) * t);
        const Look look = strength == 1   ? Look::Rings
                          : strength == 2 ? Look::Lightning
                                          : Look::Fire;
        if (look == Look::Lightning)
            c.line(from.x, from.y - 30, x, y - 20, f % 2 ? kWhite : kGold + 2);
        else
            effect(c, look, x, y, t, strength == 1 ? kPurple : kFire, 1);
        number(c, fromEnemy ? 4 : 220, fromEnemy ? 160 : 4, strength, kWhite, 2);
        frames.push_back(std::move(c));
    }
    writeFlc(set, name, frames, true, 45);
}

// The end of a duel: the loser (the upper officer when `enemyLost`) falls, the winner raises
// his weapon.
void duelEnd(DataSet& set, const std::string& name, bool enemyLost, bool mage)
{
    std::vector<Canvas> frames;
    for (int f = 0; f < 12; ++f) {
        Canvas c(kDuelW, kDuelH, 0);
        Pose e = kEnemyAt, p = kPlayerAt;
        Pose& loser = enemyLost ? e : p;
        Pose& winner = enemyLost ? p : e;
        loser.down = f >= 6;
        loser.arm += f * 0.2;
        winner.arm = -1.57 + std::sin(f * 0.8) * 0.3;
        duelist(c, e, false, mage);
        duelist(c, p, true, mage);
        if (f >= 6)
            spark(c, winner.x, winner.y - 44, 6 + f - 6, kGold + 2);
        frames.push_back(std::move(c));
    }
    writeFlc(set, name, frames, false, 45);
}

}  // namespace

void makeBattleMovies(DataSet& set)
{
    for (int boost = 0; boost < 4; ++boost)
        bomb(set, boost);
    charge(set, "group", false);
    charge(set, "groupa", true);

    // The officers' own specials, over either row.
    for (int row = 0; row < 20; ++row) {
        fullScreenSpecial(set, "halg" + std::to_string(row), row, false, 2);
        fullScreenSpecial(set, "halg" + std::to_string(row) + "a", row, true, 2);
    }
    // The learned specials: group g, numbered 20 + g, in three levels.
    for (int g = 0; g < 8; ++g) {
        const std::string n = std::to_string(20 + g);
        columnSpecial(set, "hals" + n, 20 + 3 * g);
        bandSpecial(set, "halm" + n, 21 + 3 * g, false);
        bandSpecial(set, "halm" + n + "a", 21 + 3 * g, true);
        fullScreenSpecial(set, "hall" + n, 22 + 3 * g, false, 3);
        fullScreenSpecial(set, "hall" + n + "a", 22 + 3 * g, true, 3);
    }

    // The duel.
    duelOpening(set, "fstart", false);
    duelOpening(set, "dstart", true);
    swordExchange(set, "fmiddle", 40, 0, false);
    for (int k = 1; k <= 5; ++k) {
        swordExchange(set, "fupspec" + std::to_string(k), 30, k, true);
        swordExchange(set, "fdnspec" + std::to_string(k), 30, k, false);
    }
    for (int k = 1; k <= 3; ++k) {
        spellExchange(set, "dupatt" + std::to_string(k), k, true);
        spellExchange(set, "ddnatt" + std::to_string(k), k, false);
    }
    duelEnd(set, "fupend", true, false);
    duelEnd(set, "fdnend", false, false);
    duelEnd(set, "dupend", true, true);
    duelEnd(set, "ddnend", false, true);
}

}  // namespace mkdata
