// What the people of a scene say and offer, as rules apart from the boxes that show them: the
// talk number a person answers with, the terms on which a free officer joins, the advice about
// the realm (with its gifts), small talk and the court's reports.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/grole.h"

namespace stalk {

// Draws below n (0..n-1); the game's generator unless a test gives its own.
using Random = std::function<int(int)>;
int gameRandom(int n);

// Talk numbers with a fixed meaning.
constexpr short kPlain = 0, kBarracks = 2, kWeapons = 10, kArmour = 14, kGrain = 18, kGoods = 22,
                kRecruit = 30, kJoins = 31, kExchange = 167, kExchanged = 169, kAdvice = 1000,
                kChatter = 1001;
// A role's speech n is sentence kSpeech + n.
constexpr short kSpeech = 1110;

// The number a person answers with: his record's keys under the story flags that are set (the
// last wins, 0 when none is), the next value stored under it, and a one-time speech already
// heard turned into the last speech he gave. Marks the speech heard.
short speechNumber(GRole& person);

// A free officer's terms for joining the player.
struct RecruitTerms {
    short attitude;  // 2 joins at once, 1 or 0 asks
    short sentence;  // the question: 729 for the jade gift, 728 for money; -1 none
    int32_t cost;    // money asked
    bool gift;       // asks for goods 9 instead of money
};
RecruitTerms recruitTerms(short officer, const Random& random = gameRandom);

// Advice given in a city: a sentence, its insert (a sentence, -1 none) and its number. The gifts
// (goods, money, a neighbour's grain) are given here.
struct Advice {
    short sentence;
    int16_t insert;
    int32_t number;
};
Advice adviceFor(short city, short speaker, const Random& random = gameRandom);

// Small talk: a speech number by scenario, or of the road once the party has left a city.
short chatterSpeech(const Random& random = gameRandom);

// A court report of kind 0..9: its inserts after the speaker's name and its numbers.
struct Report {
    short sentence;  // -1: kind 8 says nothing
    int16_t subs[5];
    int32_t numbers[5];
};
Report reportFor(short speaker, short kind);

// The seven teachers by talk number: the flag that ends the teaching; -1 for another number.
short teacherFlag(short n);

}  // namespace stalk
