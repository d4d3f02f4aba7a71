// Duels: whether a challenge is taken up, the exchanges in which morale is the life bar, and
// the outcome.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "warrules.h"

namespace {

// Frames of a duel of wits' exchange whose animation cannot be played: its morale rules still
// run, without drawing. Such a duel goes on until one officer's morale is gone, and with no
// exchange taking morale it would never end.
constexpr int kSilentExchangeFrames = 40;
// A duel of kind 1 ends when a morale reaches 0; with 40 frames per exchange the stronger
// officer loses at least 1 morale each time, so this is never reached unless the screen's
// animations are too short to reach frame 19 and every draw is 0.
constexpr int kMaxKind1Rounds = 1000;

// Decides whether a duel is taken up and plays it, with morale as the life bar. duel checks that
// both officers have troops. It reports DuelScreen before DuelMorale so the window opens before
// drawing its panels, then shows both cries. It runs exchanges until one officer's morale is gone
// or the kind's exchanges are spent, and removes the loser's unit after DuelEnd. exchange asks the
// window for its animation's frame count and lowers morale frame by frame, using the same
// strengths that duelAccepted compares.
bool ownsRow(int16_t officer, int16_t& row)
{
    for (int r = 0; r < kOwnSpecials; ++r)
        if (gofu_data[r].peoId == officer) {
            row = int16_t(r);
            return true;
        }
    return false;
}

}  // namespace

// Kind 0 adds the weapon's power to martial; a weapon index outside the goods table adds nothing.
// Any other kind adds intellect plus a trinket's power, but only for the five trinket indices
// listed. Example: martial 90 and a weapon of power 12 give 102.
int32_t WarRules::duelStrength(const OFFICER_RECORD& o, int16_t kind)
{
    if (kind == 0) {
        int16_t weapon = o.weapon;
        return (weapon >= 0 && weapon < kGoods ? int(goodsTable[weapon].power) : 0) + o.martial;
    }
    int16_t trinket = o.trinket;
    bool counts = trinket == 52 || trinket == 54 || trinket == 56 || trinket == 57 || trinket == 58;
    return (counts ? int(goodsTable[trinket].power) : 0) + o.intellect;
}

bool WarRules::duelAccepted(const OFFICER_RECORD& challenger, int16_t challengerId,
                            const OFFICER_RECORD& challenged, int16_t challengedId, int16_t kind)
{
    if (terrain == 4) {
        message(1595, {int16_t(320 + challengerId), int16_t(320 + challengedId)}, {66, 66}, {});
        return false;
    }
    // dm and a are the challenged officer's morale and strength minus the challenger's, so
    // negatives mean the challenged is behind. Example: morale 50 against 180 gives dm -130, which
    // is refused at once.
    int dm = challenged.morale - challenger.morale;
    if (dm < -120)
        return false;
    int32_t a = duelStrength(challenged, kind) - duelStrength(challenger, kind);
    if (a < -20 && dm < 0)
        return false;
    if (a < 0 && dm < -30)
        return false;
    // Widened to 64 bits before doubling and tripling the troop counts. Refuses when the
    // challenged has over one and a half times the troops yet trails on both counts.
    if (int64_t(challenged.troops) * 2 > int64_t(challenger.troops) * 3 && a < 0 && dm < 0)
        return false;
    if (a >= 0 && dm >= 0)
        return true;
    // Here the challenged trails on strength or on morale. Up to 14 behind, including any strength
    // lead with lower morale, a coin flip decides; 15 to 19 behind gives one chance in six; 20 or
    // more is a refusal.
    if (a > -15)
        return draw() % 2 == 0;
    if (a > -20)
        return draw() % 6 == 0;
    return false;
}

void WarRules::duelRefused(bool player, int16_t unit, int16_t challengerName)
{
    OFFICER_RECORD& o = officerOf(player, unit);
    message(1594, {int16_t(320 + roleOf(player, unit)), challengerName}, {66, 66}, {});
    // Refusing costs 5% of the troops, rounded down, and a unit left under 100 quits the field.
    // Example: 2000 becomes 1900, but 104 becomes 98 and the unit leaves.
    int32_t t = int32_t(o.troops * 0.95);
    if (t < 100) {
        o.troops = 0;
        leaveField(player, unit);
    } else {
        o.troops = t;
        unitEvent(WarEventKind::Panel, player, unit);
    }
}

// One exchange between the enemy officer h and the player's officer g.
void WarRules::exchange(int16_t kind, const char* flc, const char* wav, int16_t h, int16_t g,
                        int16_t& loser)
{
    OFFICER_RECORD& oh = officerTable[h];
    OFFICER_RECORD& og = officerTable[g];
    int32_t dh = duelStrength(oh, kind), dg = duelStrength(og, kind);
    // r sets the size of every morale loss. Strength gaps under 50 give 0 to 9, 50 to 74 a random
    // 4 to 7, and 75 or more a random 6 to 9, before kind 1 triples it. Example: 180 against 120
    // gives r 12, then 4 plus 0 to 3.
    int32_t r = std::abs(dh - dg) / 5;
    if (r >= 15)
        r = 6 + (draw() & 3);
    else if (r >= 10)
        r = 4 + (draw() & 3);
    if (kind == 1)  // the exchanges of kind 1 are not the middle fight
        r *= 3;
    OFFICER_RECORD& weaker = dg < dh ? og : oh;
    OFFICER_RECORD& stronger = dh > dg ? oh : og;
    OFFICER_RECORD& other = &weaker == &oh ? og : oh;

    int frames = report_ ? report_->exchangeFrames(flc) : 0;
    bool shown = frames > 0;
    // A duel of arms is over after its one or two exchanges: one that cannot be played is an
    // exchange without a loser, and nobody's morale moves.
    if (!shown && kind == 0)
        return;
    if (!shown)
        frames = kSilentExchangeFrames;
    WarEvent e;
    e.file = flc;
    e.sound = wav;
    // In a 40-frame silent exchange, frames 0, 5, 10 and so on take r plus 0 to 4 from the weaker
    // officer, and frame 19 alone takes 50 to 74 less r from the stronger. The other even frames
    // take 0 to 3 from the weaker two times in three, and otherwise from the other officer.
    for (int i = 0; i < frames; ++i) {
        if (shown && report_) {
            e.kind = WarEventKind::ExchangeFrame;
            e.number = i;
            report_->report(e);
        }
        if (i % 5 == 0) {
            weaker.morale = int16_t(weaker.morale - (draw() % 5 + r));
        } else if (i % 2 == 1 && i % 19 == 0) {
            int32_t loss = draw() % 25 + 50 - r;
            stronger.morale = int16_t(stronger.morale - (loss < 0 ? 1 : loss));
        } else if (i % 2 == 0) {
            OFFICER_RECORD& who = draw() % 3 != 0 ? weaker : other;
            who.morale = int16_t(who.morale - (draw() & 3));
        }
        if (shown && report_) {
            e.kind = WarEventKind::DuelMorale;
            report_->report(e);
        }
        // Checked after each frame; if both drop below 1 together, the enemy h loses. The loser's
        // wounded become 80% of its troops, its troops go to 0, and the winner gains 30 morale,
        // capped at 255.
        if (oh.morale < 1 || og.morale < 1) {
            loser = oh.morale < 1 ? h : g;
            OFFICER_RECORD& l = loser == h ? oh : og;
            OFFICER_RECORD& w = loser == h ? og : oh;
            l.morale = 0;
            l.wounded = int32_t(l.troops * 0.8);
            l.troops = 0;
            w.morale = int16_t(std::min(w.morale + 30, 255));
            break;
        }
    }
    e.kind = shown ? WarEventKind::ExchangeEnd : WarEventKind::DuelMorale;
    emit(e);
}

void WarRules::duel(bool challengerIsPlayer, int16_t challenger, int16_t kind)
{
    int16_t target = order(challengerIsPlayer, challenger).target;
    if (target < 0 || target >= count(!challengerIsPlayer))
        return;
    int16_t f = roleOf(challengerIsPlayer, challenger);
    int16_t e = roleOf(!challengerIsPlayer, target);
    bool fHas = hasTroops(challengerIsPlayer, challenger);
    bool eHas = hasTroops(!challengerIsPlayer, target);
    if (!fHas || !eHas) {
        int16_t without = fHas ? e : f, with = fHas ? f : e;
        message(1589, {int16_t(320 + without), int16_t(320 + with)}, {66, 66}, {});
        return;
    }
    int16_t h = challengerIsPlayer ? e : f;  // the enemy officer
    int16_t g = challengerIsPlayer ? f : e;  // the player's officer
    int16_t hUnit = challengerIsPlayer ? target : challenger;
    int16_t gUnit = challengerIsPlayer ? challenger : target;

    if (report_) {
        WarEvent s;
        s.kind = WarEventKind::DuelScreen;
        s.officer = h;
        s.other = g;
        s.number = kind;
        report_->report(s);
    }
    message(kind == 0 ? 1451 : 1453, {int16_t(320 + e), int16_t(320 + f)}, {66, 66}, {});
    auto cry = [&](int16_t officer) {
        int16_t row;
        if (ownsRow(officer, row))
            return int16_t(1510 + row);
        // An officer with its own row in gofu_data speaks message 1510 plus that row; any other
        // draws one of 20 cries for arms or 10 for wits.
        return int16_t(kind == 0 ? 1530 + draw() % 20 : 1550 + draw() % 10);
    };
    int16_t eCry = cry(e), fCry = cry(f);
    int16_t hCry = challengerIsPlayer ? eCry : fCry, gCry = challengerIsPlayer ? fCry : eCry;
    if (report_) {
        WarEvent m;
        m.kind = WarEventKind::DuelMorale;
        report_->report(m);
    }
    if (kind == 0)
        animation("mov\\fstart.flc", 200, 150, false, "sound\\fstart.wav");
    else
        animation("mov\\dstart.flc", 200, 150, false, "sound\\dstart.wav");
    // The challenged speaks first.
    if (challengerIsPlayer) {
        messageAt(100, 60, 350, 60, hCry, {}, {}, 150);
        messageAt(180, 355, 350, 60, gCry, {}, {}, 150);
    } else {
        messageAt(180, 355, 350, 60, gCry, {}, {}, 150);
        messageAt(100, 60, 350, 60, hCry, {}, {}, 150);
    }

    int16_t loser = -1;
    if (kind == 1) {
        const OFFICER_RECORD& of = officerTable[f];
        const OFFICER_RECORD& oe = officerTable[e];
        // Each round plays the challenger's animation, then the challenged's unless a loser is
        // already known. Variant 2 or 3 goes to an officer with intellect above 219, and variant 1
        // to any other.
        for (int round = 0; loser < 0 && round < kMaxKind1Rounds; ++round) {
            int k = draw() & 1;
            std::snprintf(animationNames[0], sizeof animationNames[0], "mov\\dupatt%d.flc",
                          of.intellect > 219 ? 2 + k : 1);
            std::snprintf(animationNames[2], sizeof animationNames[2], "sound\\dupatt%d.wav",
                          of.intellect > 219 ? 2 + k : 1);
            std::snprintf(animationNames[1], sizeof animationNames[1], "mov\\ddnatt%d.flc",
                          oe.intellect > 219 ? 2 + k : 1);
            std::snprintf(animationNames[3], sizeof animationNames[3], "sound\\ddnatt%d.wav",
                          oe.intellect > 219 ? 2 + k : 1);
            exchange(kind, animationNames[0], animationNames[2], h, g, loser);
            if (loser < 0)
                exchange(kind, animationNames[1], animationNames[3], h, g, loser);
        }
    } else {
        draw();
        std::snprintf(animationNames[0], sizeof animationNames[0], "mov\\fmiddle.flc");
        std::snprintf(animationNames[2], sizeof animationNames[2], "sound\\fmiddle.wav");
        exchange(kind, animationNames[0], animationNames[2], h, g, loser);
        const OFFICER_RECORD& oh = officerTable[h];
        const OFFICER_RECORD& og = officerTable[g];
        // A special second exchange follows only when nobody has lost and either officer's martial
        // is 230 or more. The fupspec set is used when the player's officer has no more martial
        // than the enemy.
        if (!(oh.martial < 230 && og.martial < 230) && loser < 0) {
            int k = draw() % 5 + 1;
            const char* which = og.martial <= oh.martial ? "fupspec" : "fdnspec";
            std::snprintf(animationNames[1], sizeof animationNames[1], "mov\\%s%d.flc", which, k);
            std::snprintf(animationNames[3], sizeof animationNames[3], "sound\\%s%d.wav", which, k);
            exchange(kind, animationNames[1], animationNames[3], h, g, loser);
        }
    }

    if (loser < 0) {
        message(1590, {}, {}, {}, 120);
    } else {
        bool hLost = loser == h;
        const char* end = kind == 0 ? (hLost ? "fupend" : "fdnend") : (hLost ? "dupend" : "ddnend");
        char flc[40], wav[40];
        std::snprintf(flc, sizeof flc, "mov\\%s.flc", end);
        std::snprintf(wav, sizeof wav, "sound\\%s.wav", end);
        animation(flc, 200, 150, false, wav);
        message(kind == 0 ? 1455 : 1456, {int16_t(320 + loser)}, {66}, {}, kind == 0 ? 300 : 500);
    }
    if (report_) {
        WarEvent d;
        d.kind = WarEventKind::DuelEnd;
        report_->report(d);
    }
    // Runs after DuelEnd, so the window has already redrawn the battlefield when the loser's unit
    // leaves.
    if (loser == h)
        leaveField(false, hUnit);
    else if (loser == g)
        leaveField(true, gUnit);
}
