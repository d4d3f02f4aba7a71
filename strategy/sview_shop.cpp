// The barracks (healing, hiring, rest, dismissal) and the weapon, armour, goods and grain shops
// of the city where the player's lord stands, with the three panels beside a shop's list.
#include "sview_shop.h"

#include <algorithm>
#include <cstdint>

#include "engine/gdialog.h"
#include "engine/listbox.h"
#include "lib/gassert.h"
#include "lib/text.h"
#include "sview.h"

// Every check in this file reports under the tag "sview" together with the line it stands on.
#define SV_ASSERT(cond) GASSERT(cond, "sview", __LINE__)

namespace {

// In every yes/no list here, 755 comes first, so row 0 is yes.
constexpr short kYes = 0;
// The three panels share the bottom row of the screen, 440 to 479.
constexpr short kPanelY = 440, kPanelH = 40;

bool isCity(int c) { return c >= 0 && c < kCities; }
// Officer names are sentences 320 + officer and goods names 2 + goods; showOfficerTroops and
// showShopItem subtract the same numbers to find the record again.
short officerName(int officer) { return short(320 + officer); }
short goodsName(int goods) { return short(2 + goods); }

// The sum is clamped in 64 bits, so a total below zero becomes 0 and one past kMaxMoney becomes
// kMaxMoney.
int32_t capped(int64_t v) { return int32_t(std::clamp<int64_t>(v, 0, kMaxMoney)); }

// The city the player's lord stands in; the shops open only there.
short lordCity() { return officerTable[0].city; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The rules.

bool sshop::deals(short shopKind, short goods)
{
    SV_ASSERT(goods >= 0 && goods < kGoods);
    const short kind = goodsTable[goods].kind;
    if (shopKind == kWeapon || shopKind == kArmour)
        return kind == shopKind;
    return kind != kWeapon && kind != kArmour;
}

// The record is that of the king kingIndex(0) names, checked to lie inside the king list.
KING_RECORD& sshop::treasury()
{
    const short k = sdata().kingIndex(0);
    SV_ASSERT(k >= 0 && k < kMaxLords);
    return kingList.kings[k];
}

// The treasury never holds more than 999,999, whatever adds to it: a sale, a refund or a gift
// stops there as treasures, battles and taxes do, where the sale and the grain sold would add
// past it.
void sshop::addMoney(int64_t amount)
{
    // The sum is made in 64 bits before clamping, so a large amount cannot wrap, and a negative
    // one stops at 0.
    KING_RECORD& k = treasury();
    k.money = capped(int64_t(k.money) + amount);
}

int32_t sshop::sellPrice(short goods)
{
    SV_ASSERT(goods >= 0 && goods < kGoods);
    // The product is cut toward zero when made an int32_t.
    return int32_t(goodsTable[goods].price * kSellFactor);
}

void sshop::heal(const short* officers, short count, short city)
{
    SV_ASSERT(isCity(city));
    // Each officer gets kHealShare of his wounded back as troops; soldiers past his maximum go to
    // the city's recruits. For example, if healing brings 1100 troops against a maximum of 1000,
    // 100 join the recruits. Wounded are always cleared.
    for (short i = 0; i < count; ++i) {
        OFFICER_RECORD& o = officerTable[officers[i]];
        int64_t troops = int64_t(o.troops) + int64_t(o.wounded * kHealShare);
        if (troops > o.maxTroops) {
            cityTable[city].recruits = int32_t(cityTable[city].recruits + troops - o.maxTroops);
            troops = o.maxTroops;
        }
        o.troops = int32_t(troops);
        o.wounded = 0;
    }
}

// Each offer is total × (i + 1) / 5, made in 64 bits, then compacted. A total of 1003 gives 200,
// 401, 601, 802, 1003; a total of 3 gives 0, 1, 1, 2, 3, compacted to four offers, 1, 1, 2, 3; a
// total of 0 gives the single offer 0.
short sshop::fifths(int32_t total, int32_t five[5])
{
    for (int i = 0; i < 5; ++i)
        five[i] = int32_t(int64_t(total) * (i + 1) / 5);
    return SView::compactChoices(five);
}

// Five soldiers cost one coin, so when the money cannot pay for all the recruits, the offers stop
// at what it can. With 1000 recruits and 150 money, r is 750 and the offers are 150, 300, 450,
// 600, 750.
short sshop::hireAmounts(int32_t recruits, int32_t money, int32_t five[5])
{
    int32_t r = recruits;
    if (money < r / 5)
        r = 5 * money;
    return fifths(r, five);
}

// The amount is cut to the room left under maxTroops, so an offer may hire fewer than it names,
// and a full officer hires 0. Each soldier brings one unit of food, capped at INT32_MAX. The cost
// rounds down: 4 soldiers cost nothing. The amount returned is the number actually hired.
int32_t sshop::hire(short officer, int32_t amount, short city)
{
    SV_ASSERT(isCity(city) && amount >= 0);
    OFFICER_RECORD& o = officerTable[officer];
    const int32_t room = std::max<int32_t>(0, o.maxTroops - o.troops);
    const int32_t hired = std::min(amount, room);
    o.troops = o.troops + hired;
    o.food = int32_t(std::min<int64_t>(int64_t(o.food) + hired, INT32_MAX));
    KING_RECORD& k = treasury();
    k.money = k.money - hired / 5;
    cityTable[city].recruits = cityTable[city].recruits - hired;
    SV_ASSERT(k.money >= 0 && cityTable[city].recruits >= 0);
    return hired;
}

int32_t sshop::dismiss(short officer, short city)
{
    SV_ASSERT(isCity(city));
    OFFICER_RECORD& o = officerTable[officer];
    // Dismissed troops plus kDismissedWounded of the wounded make d. They leave the officer's food
    // (never below 0), return to the recruits, and add (d / 5) × kGrainFactor money and d ×
    // kGrainFactor grain, both capped.
    const int32_t d = int32_t(o.wounded * kDismissedWounded) + o.troops;
    o.troops = 0;
    o.wounded = 0;
    o.food = std::max<int32_t>(0, o.food - d);
    addMoney(int64_t((d / 5) * kGrainFactor));
    CITY_RECORD& c = cityTable[city];
    c.recruits = c.recruits + d;
    c.grain = capped(int64_t(d * kGrainFactor) + c.grain);
    return d;
}

// No check is made here; provisionShop offers at most ten times the money and no more than the
// city's grain.
void sshop::buyGrain(short officer, int32_t amount, short city)
{
    SV_ASSERT(isCity(city) && amount >= 0);
    OFFICER_RECORD& o = officerTable[officer];
    o.food = o.food + amount;
    KING_RECORD& k = treasury();
    k.money = k.money - amount / 10;
    cityTable[city].grain = cityTable[city].grain - amount;
}

// Money grows by (amount / 10) × kGrainFactor, capped. City grain is not capped here;
// provisionShop caps it after the sale.
void sshop::sellGrain(const short* officers, short count, int32_t amount, short city)
{
    SV_ASSERT(isCity(city) && amount >= 0);
    int64_t food = 0;
    for (short i = 0; i < count; ++i)
        food += officerTable[officers[i]].food;
    addMoney(int64_t((amount / 10) * kGrainFactor));
    // What is left is shared anew: officers without soldiers carry none.
    sdata().shareFood(int32_t(std::max<int64_t>(0, food - amount)), officers, count, 1);
    cityTable[city].grain = cityTable[city].grain + amount;
}

// ---------------------------------------------------------------------------------------------
// The view.

namespace {

// A box in the lower middle of the screen with one insert and one number; ticks 0 waits for the
// player.
void shopBox(SView* view, short sentence, short wide = 300, short ticks = 150, short insert = -1,
             int32_t number = 0)
{
    const int16_t subs[5] = {insert, -1, -1, -1, -1};
    const int32_t numbers[5] = {number, 0, 0, 0, 0};
    view->messageBox(100, 379, wide, 60, sentence, subs, numbers, ticks);
}

}  // namespace

// Kinds 0 to 3 are the barracks, weapons, armour and grain; any other kind opens the goods shop.
void SView::openShop(short kind)
{
    // Off a city there is nobody to trade with.
    if (!isCity(lordCity()))
        return;
    switch (kind) {
        case 0:
            barracks();
            break;
        case 1:
            weaponShop();
            break;
        case 2:
            armourShop();
            break;
        case 3:
            provisionShop();
            break;
        default:
            goodsShop();
            break;
    }
    update();
}

// The recruits are shown first and wait for the player. The result is 0 when the menu is cancelled
// or nobody can be hired or dismissed, and 1 otherwise, even after a no.
short SView::barracks()
{
    SData& sd = sdata();
    const short city = lordCity();
    SV_ASSERT(isCity(city));
    CITY_RECORD& c = cityTable[city];
    shopBox(this, 820, 300, 0, -1, c.recruits);
    sd.refreshParty();
    short list[kOfficers];
    const short count = sd.cityOfficers(city, list);
    int64_t wounded = 0;
    for (short i = 0; i < count; ++i)
        wounded += officerTable[list[i]].wounded;
    // Rows are heal, hire, rest and dismiss; the fourth and any other choice dismiss.
    const int16_t menu[4] = {750, 751, 752, 817};
    const short choice = chooseItem(320, 300, menu, 4);
    if (choice < 0)
        return 0;
    const int16_t yesNo[2] = {755, 756};
    KING_RECORD& k = sshop::treasury();
    short result = -1, wide = 300, insert = -1;
    int16_t names[kOfficers];
    short ids[kOfficers];
    short n = 0;
    switch (choice) {
        case 0:  // heal
            if (wounded == 0) {
                result = 1630;
                break;
            }
            // The 200 shown here is the price taken below. The question comes before the money
            // check, so a short treasury answers with 757 only after a yes.
            shopBox(this, 1114, 300, 0, -1, 200);
            if (chooseItem(320, 300, yesNo, 2) != kYes)
                return 1;
            if (k.money < 200) {
                result = 757;
                break;
            }
            k.money = k.money - 200;
            sshop::heal(list, count, city);
            sd.playEffect("helth.voc");
            result = 1627;
            break;
        case 1: {  // hire
            if (c.recruits < 5) {
                result = 758;
                break;
            }
            for (short i = 0; i < count; ++i)
                if (officerTable[list[i]].troops < officerTable[list[i]].maxTroops) {
                    ids[n] = list[i];
                    names[n++] = officerName(list[i]);
                }
            if (n == 0) {
                shopBox(this, 1631);
                return 0;
            }
            const short who = chooseItem(0, 0, names, n);
            if (who < 0)
                return 1;
            shopBox(this, 1116, 400, 0);
            int32_t amounts[5];
            const short offers = sshop::hireAmounts(c.recruits, k.money, amounts);
            const short a = chooseNumber(320, 300, amounts, offers, this);
            if (a < 0)
                return 1;
            sd.refreshParty();
            // When hire takes nobody, the box says 1631, as it does when no officer has room.
            const int32_t hired = sshop::hire(ids[who], amounts[a], city);
            if (hired > 0) {
                sd.playEffect("addsol.voc");
                result = 1628;
            } else {
                result = 1631;
            }
            break;
        }
        case 2: {  // rest
            // Rest costs 100 per officer in the city; 7 officers cost 700.
            const int32_t cost = int32_t(count) * 100;
            shopBox(this, 1118, 300, 0, -1, cost);
            if (chooseItem(320, 300, yesNo, 2) != kYes)
                return 1;
            if (k.money < cost) {
                result = 757;
                break;
            }
            k.money = k.money - cost;
            for (short i = 0; i < count; ++i)
                officerTable[list[i]].morale = 255;
            sd.playEffect("sleep.voc");
            result = 1629;
            break;
        }
        default: {  // dismiss
            for (short i = 0; i < count; ++i)
                if (officerTable[list[i]].troops > 0) {
                    ids[n] = list[i];
                    names[n++] = officerName(list[i]);
                }
            if (n == 0) {
                shopBox(this, 829);
                return 0;
            }
            const short who = chooseItem(0, 0, names, n);
            if (who < 0)
                return 1;
            sshop::dismiss(ids[who], city);
            sd.playEffect("subsol.voc");
            result = 818;
            wide = 400;
            insert = officerName(ids[who]);
            break;
        }
    }
    // Most results show 300 wide for 150 ticks; dismissal widens the box to 400 and names the
    // officer.
    shopBox(this, result, wide, 150, insert);
    return 1;
}

short SView::weaponShop() { return goodsShopOf(kWeapon); }
short SView::armourShop() { return goodsShopOf(kArmour); }
short SView::goodsShop() { return goodsShopOf(0); }

short SView::goodsShopOf(short kind)
{
    SData& sd = sdata();
    const short city = lordCity();
    SV_ASSERT(isCity(city));
    const int16_t menu[2] = {753, 754};
    // Row 0 buys and row 1 sells.
    const short choice = chooseItem(320, 300, menu, 2);
    if (choice < 0)
        return 0;
    short goods[kStoreSlots];
    int16_t names[kStoreSlots];
    short n = 0;
    short result;
    if (choice == 0) {
        short shop[10];
        const short offered = sd.cityShop(city, shop);
        for (short i = 0; i < offered; ++i) {
            SV_ASSERT(shop[i] >= 0 && shop[i] < kGoods);
            if (sshop::deals(kind, shop[i])) {
                goods[n] = shop[i];
                names[n++] = goodsName(shop[i]);
            }
        }
        if (n == 0) {
            result = 760;
        } else {
            // The panels are open only around the list, so chooseInList attaches showShopItem
            // while the goods are shown.
            openShopPanels();
            const short k = chooseItem(0, 0, names, n);
            closeShopPanels();
            if (k < 0)
                return 1;
            const short g = goods[k];
            KING_RECORD& king = sshop::treasury();
            // The money is checked and the store asked before anything is paid, so a purchase that
            // is refused costs nothing.
            if (king.money < goodsTable[g].price) {
                result = 757;
            } else if (!sd.addGoods(g)) {
                // The store is full: the piece stays in the shop and is not paid for, and the
                // box says why. Taking the money for a piece the store refused lost it.
                result = 663;
            } else {
                king.money = king.money - goodsTable[g].price;
                sd.playEffect("buysale.voc");
                result = 1134;
            }
            shopBox(this, result, 300, 150, goodsName(g));
            return 1;
        }
    } else {
        const GOODS_STORE& store = sdState.store;
        for (short i = 0; i < std::min<short>(store.count, kStoreSlots); ++i) {
            const short g = store.entries[i].goods;
            // Only entries holding at least one piece of a valid goods this shop deals in are
            // offered.
            if (g >= 0 && g < kGoods && store.entries[i].pieces >= 1 && sshop::deals(kind, g)) {
                goods[n] = g;
                names[n++] = goodsName(g);
            }
        }
        if (n == 0) {
            result = 761;
        } else {
            // sellPrices makes the price panel show the sell price while the list is open; it goes
            // back to 0 before anything else runs.
            sellPrices = 1;
            openShopPanels();
            const short k = chooseItem(0, 0, names, n);
            closeShopPanels();
            sellPrices = 0;
            if (k < 0)
                return 1;
            const short g = goods[k];
            sshop::addMoney(sshop::sellPrice(g));
            sd.removeGoods(g);
            sd.playEffect("buysale.voc");
            shopBox(this, 1135, 300, 150, goodsName(g));
            return 1;
        }
    }
    shopBox(this, result);
    return 1;
}

short SView::provisionShop()
{
    SData& sd = sdata();
    const short city = lordCity();
    SV_ASSERT(isCity(city));
    CITY_RECORD& c = cityTable[city];
    // The city's grain is shown first and waits for the player.
    shopBox(this, 826, 300, 0, -1, c.grain);
    sd.refreshParty();
    short list[kOfficers];
    const short count = sd.cityOfficers(city, list);
    int16_t names[kOfficers];
    for (short i = 0; i < count; ++i)
        names[i] = officerName(list[i]);
    const int16_t menu[2] = {753, 754};
    const short choice = chooseItem(320, 300, menu, 2);
    if (choice < 0)
        return 0;
    int32_t amounts[5];
    if (choice == 0) {
        // With fewer than 5 grain, the city has nothing to sell.
        if (c.grain > 4) {
            const short who = chooseItem(0, 0, names, count);
            if (who >= 0) {
                // Grain sells in tens at one coin each, so the offers stop at ten times the money
                // or at the grain in tens. With 50 money and 1234 grain, g is 500 and the offers
                // are 100 to 500.
                const int32_t g = std::min<int32_t>(sshop::treasury().money, c.grain / 10) * 10;
                const short offers = sshop::fifths(g, amounts);
                // A cancelled amount buys nothing.
                const short a = chooseNumber(320, 300, amounts, offers, this);
                if (a >= 0) {
                    sshop::buyGrain(list[who], amounts[a], city);
                    sd.playEffect("buysale.voc");
                }
            }
        } else {
            shopBox(this, 759);
        }
    } else {
        int64_t food = 0;
        for (short i = 0; i < count; ++i)
            food += officerTable[list[i]].food;
        // The party's food is summed in 64 bits and capped before the offers are made.
        const short offers = sshop::fifths(int32_t(std::min<int64_t>(food, INT32_MAX)), amounts);
        const short a = chooseNumber(320, 300, amounts, offers, this);
        if (a >= 0) {
            sshop::sellGrain(list, count, amounts[a], city);
            sd.playEffect("buysale.voc");
        }
    }
    // The city's grain is held between 0 and kMaxMoney after a purchase or a sale.
    c.grain = capped(c.grain);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The panels under a shop's list.

void SView::openShopPanels()
{
    // Each panel has no parent and is framed like the lists.
    auto panel = [&](short x, short w) {
        GDialog* d = new GDialog(x, kPanelY, w, kPanelH, nullptr, 1);
        framed(d);
        return d;
    };
    // Name, price and money sit side by side: 0 to 300, 300 to 400 and 400 to 600.
    shopNamePanel = panel(0, 300);
    shopPricePanel = panel(300, 100);
    shopMoneyPanel = panel(400, 200);
}

// Each pointer is cleared, so a second call does nothing and showShopItem sees no panels.
void SView::closeShopPanels()
{
    // The last opened goes first, so each puts back the screen it found.
    for (GDialog** p : {&shopMoneyPanel, &shopPricePanel, &shopNamePanel})
        if (*p) {
            (*p)->destroy();
            *p = nullptr;
        }
}

// All three panels are redrawn before new text. Item -1 and item 1 show nothing; for any other
// item, goods g = item − 2 gets its description sentence g + 100, so item 7 is goods 5 with
// sentence 105. The result is always 1.
short SView::showShopItem()
{
    if (!shopNamePanel || !openList)
        return 1;
    shopNamePanel->update();
    shopPricePanel->update();
    shopMoneyPanel->update();
    const short item = openList->getChoiceItem();
    if (item == -1 || item == 1)
        return 1;
    const short g = short(item - 2);
    if (g < 0 || g >= kGoods || !textObj)
        return 1;
    textObj->show_sentence(20, 450, short(g + 100), char(255), 50);
    // While selling, the price panel shows what the shop pays; otherwise it shows the buying
    // price.
    const int32_t price = sellPrices == 1 ? sshop::sellPrice(g) : int32_t(goodsTable[g].price);
    textObj->show_number(320, 450, price, 255, 0);
    const short subs[5] = {-1, -1, -1, -1, -1};
    // The treasury's money fills the first number of sentence 748 in the right-hand panel.
    const long numbers[5] = {sshop::treasury().money, 0, 0, 0, 0};
    textObj->show_Msentence(420, 450, 748, char(66), 50, subs, numbers);
    return 1;
}
