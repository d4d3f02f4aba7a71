// The trade of the shops and the barracks as rules apart from the lists that offer it: the
// player's treasury, sale prices, healing, hiring, dismissing, and the amounts offered.
#pragma once

#include <cstdint>

#include "sdata.h"

namespace sshop {

constexpr double kHealShare = 0.9;     // of the wounded, back in the ranks
constexpr double kSellFactor = 0.8;    // weapons, armour and goods sold
constexpr double kGrainFactor = 0.95;  // grain sold, soldiers dismissed
constexpr double kDismissedWounded = 0.2;

// Which goods a shop of kind 1 (weapons), 2 (armour) or 0 (every other kind) deals in.
bool deals(short shopKind, short goods);

// The player's lord's record (the treasury of every trade).
KING_RECORD& treasury();
// Money in or out, the treasury held to 0..999,999.
void addMoney(int64_t amount);
// What the shop pays for a piece.
int32_t sellPrice(short goods);

// Each officer's wounded back in his ranks (0.9 of them); what overfills the ranks goes to the
// city's recruits.
void heal(const short* officers, short count, short city);
// The amounts of soldiers offered for hire (a fifth of the recruits up to all, as far as the
// money goes: five soldiers a coin), compacted; their number.
short hireAmounts(int32_t recruits, int32_t money, int32_t five[5]);
// Fifths of a total up to the whole, compacted; their number.
short fifths(int32_t total, int32_t five[5]);
// Hires up to `amount` soldiers from the city for the officer as far as his ranks take them,
// with a day's food each, for a coin every five: the number hired.
int32_t hire(short officer, int32_t amount, short city);
// Sends the officer's soldiers home (with a fifth of his wounded): they become the city's
// recruits and their food its grain, with the refund paid back. The number dismissed.
int32_t dismiss(short officer, short city);
// Grain bought by an officer from the city, or sold by the city's officers back to it (the food
// left shared out among them anew).
void buyGrain(short officer, int32_t amount, short city);
void sellGrain(const short* officers, short count, int32_t amount, short city);

}  // namespace sshop
