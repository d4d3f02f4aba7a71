// The role-playing mode's battle animations and sounds. Every animation is a 640x320 FLC laid
// over the battlefield (colour 0 clear): the openings of six battlefields ("frame\l00N.mmm"),
// which end on their battlefield's picture, and the actions ("mmm\*.ooo"), which end on a clear
// frame, since the battle leaves an animation's last frame on the screen. A plain name is drawn
// as the party's actor sees it (attacks and skills on the enemies' side at the left, heals on the
// party's side at the right); the name with "a" is the enemy's, drawn in other colours. Only some
// actions have an "a" file: the battle plays the other side's file mirrored for the rest.
// A person tells the actions apart by their look (blades for attacks, larger crossed blades for
// the critical ones, flames, ice, wind and lightning for attack skills, rings for the skills
// that put to sleep, crosses for healing, waves for guarding) and by the skill number drawn
// beside a skill's effect.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "battle_pictures.h"
#include "canvas.h"
#include "digits.h"
#include "flcenc.h"
#include "media.h"
#include "palette.h"
#include "story.h"
#include "story_battle.h"

namespace mkdata {

namespace {

using namespace pal;

constexpr int kW = 640, kH = 320;
constexpr int kSpeed = 4;  // 1/70 s a frame
constexpr int kFrames = 8;

// Centres of the fighters on the battlefield: enemies at the left, the party at the right.
int enemyX(int i) { return 25 + 45 * i; }
int partyX(int i) { return 435 + 45 * i; }
int fighterY(int i) { return 240 + 20 * (i % 2); }

void writeAnimation(DataSet& set, const std::string& name, const std::vector<Canvas>& frames)
{
    std::vector<flcenc::Pixels> px;
    for (const Canvas& c : frames)
        px.push_back(c.pixels());
    set.write(name, flcenc::encode(true, kW, kH, px, kSpeed));
}

// An action: `draw(canvas, t)` for t from 0 to 1 over kFrames frames, then a clear frame; the
// enemy's files are drawn at the mirrored places, then turned, so both are drawn by one
// function. `label` (a skill number, -1 none) is written readably on the side the effect is
// drawn on (`onParty` as the party's actor sees it).
template <class Draw>
void action(DataSet& set, const std::string& name, bool enemy, Draw draw, int label = -1,
            bool onParty = false)
{
    std::vector<Canvas> frames;
    for (int f = 0; f < kFrames; ++f) {
        Canvas c(kW, kH, 0);
        draw(c, double(f) / (kFrames - 1));
        if (enemy) {
            Canvas turned(kW, kH, 0);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    turned.dot(kW - 1 - x, y, c.get(x, y));
            c = std::move(turned);
        }
        if (label >= 0) {
            const int width = 12 * int(std::to_string(label).size());
            number(c, onParty != enemy ? kW - 8 - width : 8, 150, label, kWhite, 3);
        }
        frames.push_back(std::move(c));
    }
    frames.emplace_back(kW, kH, 0);
    writeAnimation(set, "mmm/" + name + ".ooo", frames);
}

// Two long strokes crossing over the enemies' side, growing with t.
void crossedStrokes(Canvas& c, double t, int hue, int width)
{
    const int len = int(200 * std::min(1.0, t * 1.6));
    for (int w = 0; w < width; ++w) {
        c.line(15 + w, 170, 15 + w + len, 170 + len * 3 / 4, w == 0 ? kWhite : hue + 4);
        c.line(215 - w, 170, 215 - w - len, 170 + len * 3 / 4, w == 0 ? kWhite : hue + 4);
    }
    if (t > 0.5)
        for (int a = 0; a < 120; ++a) {
            const double r = 30 + 70 * (t - 0.5);
            c.dot(115 + int(r * std::cos(a * 0.0524)), 245 + int(r * 0.6 * std::sin(a * 0.0524)),
                  hue + 2);
        }
}

// The look of an attack or status skill, and its ramp.
struct SkillLook {
    Look look;
    int hue;
};
SkillLook lookOfSkill(int skill, const StorySkill& s)
{
    if (s.type == 1)
        return {Look::Rings, kPurple + 6};
    if (s.type == 2)
        return {Look::Waves, kBlue + 6};
    // Ramps with an offset where the effect draws only its darkest entries otherwise.
    static const SkillLook kAttacks[5] = {{Look::Fire, kFire},
                                          {Look::Ice, kCyan + 4},
                                          {Look::Wind, kOlive + 6},
                                          {Look::Lightning, kGold},
                                          {Look::Blades, kRed + 6}};
    return kAttacks[skill % 5];
}

// A skill's animation: on every enemy for a skill of the whole side, one large effect over the
// middle of the enemies for a single target; guarding waves over the party; the number beside.
void skillAnimation(DataSet& set, int skill, const StorySkill& s, bool enemy)
{
    const SkillLook sl = lookOfSkill(skill, s);
    const int hue = enemy ? kDeepRed + 1 : sl.hue;
    char name[16];
    std::snprintf(name, sizeof name, "plm%02d%s", skill, enemy ? "a" : "");
    action(
        set, name, enemy,
        [&](Canvas& c, double t) {
            if (s.type == 2)
                for (int i = 0; i < 5; ++i)
                    effect(c, sl.look, partyX(i), fighterY(i), t, hue, 1);
            else if (s.target == 5)
                for (int i = 0; i < 5; ++i)
                    effect(c, sl.look, enemyX(i), fighterY(i), t, hue, 2);
            else
                effect(c, sl.look, 115, 250, t, hue, 3);
        },
        skill, s.type == 2);
}

// The opening of a battlefield: the picture appears behind a dark curtain that opens in one of
// six ways, the last frame the whole picture.
void opening(DataSet& set, int file, int field)
{
    const Canvas back = storyBattlefield(field);
    std::vector<Canvas> frames;
    for (int f = 0; f < 10; ++f) {
        const double t = double(f) / 9;
        Canvas c(kW, kH, 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                bool open = false;
                switch (file) {
                    case 1:  // from the middle to the sides
                        open = std::abs(x - kW / 2) < t * kW / 2;
                        break;
                    case 2:  // from the middle up and down
                        open = std::abs(y - kH / 2) < t * kH / 2;
                        break;
                    case 3:  // a diagonal wipe
                        open = x + 2 * y < t * (kW + 2 * kH);
                        break;
                    case 4:  // blinds
                        open = y % 32 < t * 32;
                        break;
                    case 5:  // from the left
                        open = x < t * kW;
                        break;
                    default:  // a widening diamond
                        open = std::abs(x - kW / 2) + 2 * std::abs(y - kH / 2) < t * kW;
                        break;
                }
                c.dot(x, y, open || f == 9 ? back.get(x, y) : kGrey + 1);
            }
        frames.push_back(std::move(c));
    }
    std::vector<flcenc::Pixels> px;
    for (const Canvas& c : frames)
        px.push_back(c.pixels());
    set.write("frame/l00" + std::to_string(file) + ".mmm",
              flcenc::encode(true, kW, kH, px, kSpeed + 1));
}

void sound(DataSet& set, const std::string& name)
{
    set.write("wav/" + name + ".wav", wavEffect("story battle " + name));
}

}  // namespace

void makeStoryBattleMovies(DataSet& set)
{
    // The openings of battlefields 11, 3, 4, 17, 10 and 0.
    const int openingField[6] = {11, 3, 4, 17, 10, 0};
    for (int k = 0; k < 6; ++k)
        opening(set, k + 1, openingField[k]);

    // Plain attacks on enemy (or, with "a", party member) k - 1; the enemy has three of its
    // five, the battle turns the party's 4 and 2 for its 2 and 4.
    for (int k = 1; k <= 5; ++k)
        for (bool enemy : {false, true}) {
            if (enemy && k % 2 == 0)
                continue;
            const int target = enemy ? 5 - k : k - 1;  // drawn on the enemies' side, then turned
            action(set, "attk" + std::to_string(k) + (enemy ? "a" : ""), enemy,
                   [&](Canvas& c, double t) {
                       effect(c, Look::Blades, enemyX(target), fighterY(target), t,
                              enemy ? kPurple + 6 : kRed + 6, 2);
                   });
        }
    // The critical attacks: crossed strokes, the heavy one with flames under them.
    action(set, "att03", false, [](Canvas& c, double t) { crossedStrokes(c, t, kOrange, 3); });
    action(set, "att03a", true, [](Canvas& c, double t) { crossedStrokes(c, t, kPurple, 3); });
    action(set, "att05", false, [](Canvas& c, double t) {
        for (int i = 0; i < 5; ++i)
            effect(c, Look::Fire, enemyX(i), fighterY(i), t, kFire, 1);
        crossedStrokes(c, t, kRed, 5);
    });
    // The joint attack: blades on every enemy one after another, a gold ring round them.
    action(set, "group", false, [](Canvas& c, double t) {
        for (int i = 0; i < 5; ++i)
            effect(c, Look::Blades, enemyX(i), fighterY(i), std::clamp(t * 1.5 - i * 0.1, 0.0, 1.0),
                   kGold, 2);
        for (int a = 0; a < 300; ++a)
            c.dot(115 + int(110 * t * std::cos(a * 0.021)), 250 + int(50 * t * std::sin(a * 0.021)),
                  kGold + 2);
    });
    // Healing (skills below 78: plm75, others plm74) over the party; the enemy's plm75a.
    for (const char* name : {"plm74", "plm75", "plm75a"}) {
        const bool enemy = name[5] == 'a';
        const bool strong = name[4] == '4';
        action(set, name, enemy, [&](Canvas& c, double t) {
            for (int i = 0; i < 5; ++i)
                effect(c, Look::Healing, partyX(i), fighterY(i), t,
                       enemy    ? kCyan + 5
                       : strong ? kLeaf + 6
                                : kGreen + 7,
                       strong ? 3 : 2);
        });
    }
    // Skills 78..110 share one animation.
    action(
        set, "plm76", false,
        [](Canvas& c, double t) {
            for (int i = 0; i < 5; ++i)
                effect(c, Look::Lightning, enemyX(i), fighterY(i), t, kGold, 2);
        },
        76);

    // The skills of the first party rows and of the enemies of the sample story's random
    // battles; the enemies' own files for the even skills of theirs.
    const std::vector<StoryRole> roles = storyRoles();
    const std::vector<StorySkill> skills = storySkills();
    std::set<int> partySkills, enemySkills;
    for (int row : {0, 1, 2, 3, 4, 5})
        partySkills.insert(roles[size_t(row)].skills.begin(), roles[size_t(row)].skills.end());
    for (int row : {49, 68, 76, 90, 95, 100, 105, 110, 115, 120})
        enemySkills.insert(roles[size_t(row)].skills.begin(), roles[size_t(row)].skills.end());
    std::set<int> all = partySkills;
    all.insert(enemySkills.begin(), enemySkills.end());
    for (int skill : all) {
        const StorySkill& s = skills.at(size_t(skill));
        if (s.type == 3 || (skill >= 78 && skill <= 110))
            continue;  // healing and the skills of plm76 have their shared files
        skillAnimation(set, skill, s, false);
        if (enemySkills.count(skill) && skill % 2 == 0)
            skillAnimation(set, skill, s, true);
        char wav[16];
        std::snprintf(wav, sizeof wav, "plm%02d", skill);
        sound(set, wav);
    }

    // Battle 6's enemies appear in a whirl; the automatic battle's sign.
    action(set, "change", false, [](Canvas& c, double t) {
        for (int i = 0; i < 5; ++i)
            effect(c, Look::Wind, enemyX(i), fighterY(i), t, kPurple + 6, 2);
    });
    action(set, "autowar", false, [](Canvas& c, double t) {
        effect(c, Look::Waves, 320, 250, t, kAmber + 4, 3);
        for (int w = 0; w < 3; ++w) {
            const int r = int(60 * std::min(1.0, t * 2));
            c.line(320 - r + w, 200 - r / 2, 320 + r + w, 200 + r / 2, kWhite);
            c.line(320 + r - w, 200 - r / 2, 320 - r - w, 200 + r / 2, kWhite);
        }
    });
    // The enemy attacks of battles 1, 36 and 5: the dragon's flames, the giant's quake and the
    // general's lightning over the party.
    action(set, "plmm67a", true, [](Canvas& c, double t) {
        for (int x = 230; x < 230 + int(400 * t); x += 6)
            c.ellipse(640 - x, 230 + 10 * std::sin(x * 0.1), 8, 6, kFire + 6 + x % 3);
        for (int i = 0; i < 5; ++i)
            effect(c, Look::Fire, enemyX(i), fighterY(i), t, kFire, 2);
    });
    action(set, "plmm64a", true, [](Canvas& c, double t) {
        for (int i = 0; i < 5; ++i) {
            effect(c, Look::Waves, enemyX(i), fighterY(i) + 40, t, kOlive + 6, 2);
            c.ellipse(enemyX(i), 120 + 160 * t, 8, 7, kGrey + 6);
        }
    });
    action(set, "plmm21a", true, [](Canvas& c, double t) {
        for (int i = 0; i < 5; ++i)
            effect(c, Look::Lightning, enemyX(i), fighterY(i), t, kPurple + 6, 3);
    });

    for (const char* n : {"kill", "att03", "att05", "ready2", "group", "magic", "cure1", "injured1",
                          "g02", "change", "autowar"})
        sound(set, n);
    // The voices of the first two party rows' skills (wav\man<row>-<place>.wav), one with its
    // other take.
    for (const char* n : {"man0-1", "man0-1a", "man0-2", "man1-1", "man1-2", "man1-3"})
        sound(set, n);
}

}  // namespace mkdata
