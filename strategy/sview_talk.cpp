// Talking to the people of a scene: who answers, what he says, and what follows his speech (a
// shop, advice, small talk, a teacher, an officer who may join, an exchange of goods), and the
// reports of the player's officers at court.
#include "sview_talk.h"

#include <algorithm>
#include <utility>

#include "engine/gdialog.h"
#include "lib/gassert.h"
#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "sview.h"
#include "sview_shop.h"

#define SV_ASSERT(cond) GASSERT(cond, "sview", __LINE__)

namespace {

// chooseItem gives the index of the answer picked, and the yes sentence stands first in the list
// offered.
constexpr short kYes = 0;
constexpr short kJade = 9;  // the gift some officers ask for
// The two goods exchange() takes away, and the two it gives in their place.
constexpr short kBookA = 84, kBookB = 85, kBladeA = 33, kBladeB = 34;
// changeScene raises this flag once the party has left a city for a world area; chatter then draws
// on another set of sentences.
constexpr short kLeftCityFlag = 12;

// Names are sentences: officers' from 320 on (officer 5 is sentence 325), cities' from 270 on.
short officerName(int officer) { return short(320 + officer); }
short cityName(int city) { return short(270 + city); }
bool isCity(int c) { return c >= 0 && c < kCities; }

// True when a draw of random(100) falls below `percent`, so 20 answers yes one time in five when
// the draws spread evenly.
bool chance(const stalk::Random& random, int percent) { return random(100) < percent; }

// The ids of the party's active members, the lead first.
short partyMembers(short* ids)
{
    // `ids` must hold as many entries as there are party roles; the count of active members is
    // returned.
    short n = 0;
    for (GRole& r : ::partyRoles)
        if (r.isActive())
            ids[n++] = r.getId();
    return n;
}

// The player's officers in his cities (`lordOfficers` of 0).
short playerOfficers(short* list) { return sdata().lordOfficers(0, list); }

// Of the officers, the one whose value is strictly greatest, the first on ties; -1 when none
// is above 0.
template <class Value>
short best(const short* list, short n, Value value)
{
    short who = -1;
    int top = 0;
    for (short i = 0; i < n; ++i) {
        // A value of 0 or below never takes the lead. With values 3, 7, 7 the first officer valued
        // 7 is chosen, because a tie is not greater.
        const int v = value(officerTable[list[i]]);
        if (v > top) {
            top = v;
            who = list[i];
        }
    }
    return who;
}

// Counts the set bits: each pass clears the lowest one, so 0b1011 takes three passes.
int bits(unsigned v)
{
    int n = 0;
    for (; v; v &= v - 1)
        ++n;
    return n;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The rules.

int stalk::gameRandom(int n) { return sdRandom(n); }

// Maps a teacher's speech to the flag raised once he has taught and left, from 200 to 206. Any
// other speech gives -1, and specialTalk then leaves the talk to the plain path.
short stalk::teacherFlag(short n)
{
    switch (n) {
        case 251:
            return 200;
        case 256:
            return 201;
        case 259:
            return 202;
        case 246:
            return 203;
        case 264:
            return 204;
        case 269:
            return 205;
        case 274:
            return 206;
        default:
            return -1;
    }
}

short stalk::speechNumber(GRole& person)
{
    // The key is cleared first, so a key chosen in an earlier talk does not carry over to this
    // one.
    person.setKey(0);
    short* keys = nullptr;
    const short count = person.getKeys(&keys);
    // Keys are read in order, and every one whose flag is raised overwrites the last: the final
    // such key is the one used. The range check keeps the index inside the 1024 flags.
    for (short i = 0; i < count; ++i)
        if (keys[i] > 0 && keys[i] < 1024 && sdState.flags[keys[i]] == 1)
            person.setKey(keys[i]);
    short n = person.nextValue();
    const short officer = person.getId();
    SV_ASSERT(officer >= 0 && officer < kOfficers);
    // Shop, recruit, advice and chatter speeches come back before the heard mark is checked, so
    // they are given every time.
    switch (n) {
        case kBarracks:
        case kWeapons:
        case kArmour:
        case kGrain:
        case kGoods:
        case kRecruit:
        case kAdvice:
        case kChatter:
            return n;
        default:
            break;
    }
    // A speech from 1 to 1999 is marked the first time it is heard. After that the officer's note
    // is said in its place. Zero, negative numbers and numbers from 2000 on pass through unmarked.
    if (n > 0 && n < 2000) {
        if (sdState.talked[n] == 1)
            n = sdState.officerNotes[officer];
        else
            sdState.talked[n] = 1;
    }
    return n;
}

stalk::RecruitTerms stalk::recruitTerms(short officer, const Random& random)
{
    // The attitude comes from the player's side, lord 0. Officer 4 is always treated as attitude
    // 1.
    short attitude = sdata().recruitAttitude(0, officer);
    if (officer == 4)
        attitude = 1;
    // Attitude 2 joins without an offer: the sentence is -1 and recruit skips the price.
    if (attitude == 2)
        return {2, -1, 0, false};
    // Officer 4 always asks for the gift, and other officers of attitude 1 ask for it half the
    // time; the money cost is then 0.
    if (attitude == 1 && (officer == 4 || chance(random, 50)))
        return {1, 729, 0, true};
    // Otherwise money is asked: 1000 at attitude 1 and 2000 at any other attitude.
    return {attitude, 728, attitude == 1 ? 1000 : 2000, false};
}

stalk::Advice stalk::adviceFor(short x, short speaker, const Random& random)
{
    SData& sd = sdata();
    SV_ASSERT(isCity(x));
    const CITY_RECORD& city = cityTable[x];
    const CITY_ADJACENCY_ROW& near = CITY_ADJACENCY[x];
    // At most the first six neighbours are weighed in every check below.
    const int neighbours = std::min<int>(near.count, 6);
    Advice a{-1, officerName(speaker), 0};
    // The first proposal is taken; each later one replaces it one time in five.
    auto propose = [&](short sentence, int16_t insert = -2) {
        // An insert of -2 stands for the speaker's name. A sentence already chosen stays unless a
        // one-in-five draw lets the new proposal replace it.
        if (a.sentence != -1 && !chance(random, 20))
            return;
        a.sentence = sentence;
        a.insert = insert == -2 ? officerName(speaker) : insert;
    };

    // 1. A stronger neighbour.
    bool threat = false;
    for (int i = 0; i < neighbours; ++i)
        if (cityTable[near.neighbours[i]].garrison > city.garrison) {
            // The three threat sentences come out about 30%, 21% (0.7 × 0.3) and 49% of the time.
            a.sentence = chance(random, 30) ? 1306 : chance(random, 30) ? 1307 : 1319;
            threat = true;
            break;
        }
    // 2. Allies.
    int allies = 0;
    for (int k = 0; k < std::min<int>(kingList.count, kMaxLords); ++k) {
        const short role = kingList.kings[k].role;
        // Role 0 is the player himself, so he is not counted among his own allies.
        if (role != 0 && sd.isAllied(0, role))
            ++allies;
    }
    // Exactly one ally proposes nothing.
    if (allies == 0)
        propose(1308);
    else if (allies >= 2)
        propose(1309);
    // 3. Few officers in the player's cities.
    int officers = 0;
    for (short c = 0; c < kCities; ++c)
        if (cityTable[c].owner == 0)
            officers += sd.cityMemberCount(c);
    // Officers are counted over every city the player owns, owner 0.
    if (officers < 5)
        propose(1310);
    // 4. Peace around.
    if (!threat)
        propose(1311);
    // 5. A neighbour twice as strong.
    for (int i = 0; i < neighbours; ++i)
        if (cityTable[near.neighbours[i]].garrison > 2 * city.garrison) {
            propose(1314);
            break;
        }
    // 6. Grain for the garrison.
    propose(int64_t(5) * city.garrison > city.grain ? 1315 : 1316);
    // 7. Every neighbour better governed.
    bool behind = true;
    // A city with no neighbours counts as behind, since `behind` starts true and nothing clears
    // it.
    for (int i = 0; i < neighbours; ++i)
        behind = behind && sd.cityPolitics(near.neighbours[i]) > sd.cityPolitics(x);
    if (behind)
        propose(1317);
    // 8. Walls.
    if (city.defence < 100)
        propose(1318);
    short here[kOfficers];
    const short hereCount = sd.cityOfficers(x, here);
    // 9. Strong officers in the city.
    int strong = 0;
    for (short i = 0; i < hereCount; ++i)
        strong += officerTable[here[i]].martial > 230;
    if (strong >= 3)
        propose(1320);
    // 10. The people's trust.
    if (city.loyalty < 150)
        propose(1321);
    else if (city.loyalty > 200)
        propose(1322);
    // 11. The city's best in politics.
    const short governor =
        best(here, hereCount, [](const OFFICER_RECORD& o) { return o.politics; });
    if (governor >= 0)
        propose(1323, officerName(governor));
    // 12. A weaker neighbour.
    for (int i = 0; i < neighbours; ++i)
        if (cityTable[near.neighbours[i]].garrison < city.garrison) {
            propose(1324, cityName(near.neighbours[i]));
            break;
        }
    // 13. The realm's strongest and wisest.
    short all[kOfficers];
    const short allCount = sd.allOfficers(all);
    const short warrior = best(all, allCount, [](const OFFICER_RECORD& o) { return o.martial; });
    if (warrior >= 0)
        propose(1325, officerName(warrior));
    const short sage = best(all, allCount, [](const OFFICER_RECORD& o) { return o.intellect; });
    if (sage >= 0)
        propose(1326, officerName(sage));
    // 14. The player's strongest.
    short own[kOfficers];
    const short ownCount = playerOfficers(own);
    const short champion = best(own, ownCount, [](const OFFICER_RECORD& o) { return o.martial; });
    if (champion >= 0)
        propose(1327, officerName(champion));
    // 15. The strongest lord.
    short strongest = -1;
    // A lord whose strength is 0 or below is never chosen as the strongest.
    float power = 0;
    for (int k = 0; k < std::min<int>(kingList.count, kMaxLords); ++k) {
        const float p = sd.lordTotalStrength(kingList.kings[k].role);
        if (p > power) {
            power = p;
            strongest = kingList.kings[k].role;
        }
    }
    if (strongest >= 0)
        propose(1328, officerName(strongest));
    // 16. The city's master of arts.
    const short adept = best(here, hereCount, [](const OFFICER_RECORD& o) {
        // skillsB is read as sixteen bits and its set bits are counted; the officer who knows most
        // arts wins.
        return bits(uint16_t(int16_t(o.skillsB)));
    });
    if (adept >= 0)
        propose(1329, officerName(adept));
    // 17. The most hostile lord next door.
    short enemy = -1;
    int hate = 0;
    for (int i = 0; i < neighbours; ++i) {
        const short owner = cityTable[near.neighbours[i]].owner;
        if (owner <= 0)
            continue;
        // Cities of nobody (owner below 0) and the player's own (owner 0) are skipped.
        const int h = sd.hostility(0, owner);
        if (h > hate) {
            hate = h;
            enemy = owner;
        }
    }
    if (enemy >= 0)
        propose(1330, officerName(enemy));
    // 18. Nothing to say: a gift, or a word of encouragement.
    if (a.sentence == -1) {
        if (chance(random, 20)) {
            // One of the battle goods, the same one named and given.
            const short goods = short(random(9));
            if (sd.addGoods(goods)) {
                a = {25, short(goods + 2), 0};
                return a;
            }
        } else if (chance(random, 20)) {
            const int32_t gift = 1000 + random(2000);
            sshop::addMoney(gift);
            return {26, -1, gift};
        } else if (chance(random, 20)) {
            const int32_t grain = 31000 + random(62000);
            if (neighbours > 0) {
                CITY_RECORD& last = cityTable[near.neighbours[neighbours - 1]];
                const int32_t before = last.grain;
                last.grain = std::min<int32_t>(before + grain, kMaxMoney);
                return {27, -1, last.grain - before};
            }
        }
        a = {short(chance(random, 20) ? 1312 : 1313), officerName(speaker), 0};
    }
    return a;
}

short stalk::chatterSpeech(const Random& random)
{
    // After the party has left a city, small talk is drawn from random(24) added to 171.
    if (sdState.flags[kLeftCityFlag] == 1)
        return short(171 + random(24));
    static const short first[kScenarios] = {91, 102, 115, 128, 141, 154};
    // An out-of-range scenario is clamped to the first or the last one. Scenario 2 with a draw of
    // 5 gives sentence 120.
    const int s = std::clamp<int>(sdState.scenario, 0, kScenarios - 1);
    return short(first[s] + random(s == 0 ? 10 : 12));
}

stalk::Report stalk::reportFor(short speaker, short kind)
{
    SData& sd = sdata();
    // The sentence follows the kind, from 1341 on, with the speaker's name first. The numbers
    // start at zero, so the sums below can simply add to them.
    Report r{short(1341 + kind), {officerName(speaker), -1, -1, -1, -1}, {}};
    short own[kOfficers];
    const short ownCount = playerOfficers(own);
    auto eachCity = [](auto f) {
        for (short c = 0; c < kCities; ++c)
            if (cityTable[c].owner == 0)
                f(c);
    };
    switch (kind) {
        case 0: {
            short strongest = -1;
            float top = 0;
            const float mine = sd.lordTotalStrength(0);
            int32_t above = 0;
            for (int k = 0; k < std::min<int>(kingList.count, kMaxLords); ++k) {
                const short lord = kingList.kings[k].role;
                const float p = sd.lordTotalStrength(lord);
                if (p > top) {
                    top = p;
                    strongest = lord;
                }
                // The player's rank is one more than the count of other lords stronger than him:
                // two stronger lords make him third.
                above += lord != 0 && p > mine;
            }
            r.subs[1] = strongest >= 0 ? officerName(strongest) : int16_t(-1);
            r.numbers[0] = 1 + above;
            break;
        }
        case 1: {
            int32_t cities = 0;
            // Counts the player's cities; the officers counted are those playerOfficers finds.
            eachCity([&](short) { ++cities; });
            r.numbers[0] = cities;
            r.numbers[1] = ownCount;
            break;
        }
        case 2:
            for (short i = 0; i < ownCount; ++i) {
                r.numbers[0] += officerTable[own[i]].troops;
                r.numbers[1] += officerTable[own[i]].wounded;
            }
            eachCity([&](short c) { r.numbers[2] += cityTable[c].recruits; });
            break;
        case 3:
            for (short i = 0; i < ownCount; ++i)
                r.numbers[0] += officerTable[own[i]].food;
            eachCity([&](short c) { r.numbers[1] += cityTable[c].grain; });
            break;
        case 4:
            r.numbers[0] = sshop::treasury().money;
            break;
        case 5:
            for (short i = 0; i < ownCount; ++i) {
                // Counts the player's officers above 240, in martial for the first number and in
                // intellect for the second.
                r.numbers[0] += officerTable[own[i]].martial > 240;
                r.numbers[1] += officerTable[own[i]].intellect > 240;
            }
            break;
        case 6: {
            short governed = -1, populous = -1;
            int topPolitics = 0;
            int32_t topPeople = 0;
            eachCity([&](short c) {
                if (sd.cityPolitics(c) > topPolitics) {
                    topPolitics = sd.cityPolitics(c);
                    governed = c;
                }
                if (cityTable[c].population > topPeople) {
                    topPeople = cityTable[c].population;
                    populous = c;
                }
            });
            r.subs[1] = governed >= 0 ? cityName(governed) : int16_t(-1);
            r.subs[2] = populous >= 0 ? cityName(populous) : int16_t(-1);
            break;
        }
        case 7:
            for (short i = 0; i < ownCount; ++i)
                r.numbers[0] += officerTable[own[i]].formations == 8191;
            break;
        case 9: {
            // The wisest and the bravest of every officer who serves in a city, the player's
            // or any other lord's.
            short all[kOfficers];
            const short allCount = sd.allOfficers(all);
            const short wise =
                best(all, allCount, [](const OFFICER_RECORD& o) { return o.intellect; });
            const short brave =
                best(all, allCount, [](const OFFICER_RECORD& o) { return o.martial; });
            r.subs[1] = wise >= 0 ? officerName(wise) : int16_t(-1);
            r.subs[2] = brave >= 0 ? officerName(brave) : int16_t(-1);
            break;
        }
        default:
            // Kind 8, and any kind above 9, gets no sentence. reportTalk then says nothing: the
            // court in enterLink asks kinds 0 to 9 by place, so the ninth officer is silent.
            r.sentence = -1;
            break;
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// The view.

short SView::talk()
{
    // The busy flag keeps a talk from starting while another is under way. It is cleared on every
    // return path.
    if (talkBusy == 1)
        return 0;
    talkBusy = 1;
    GRole& lead = ::partyRoles[0];
    // The box spans from the cell given by aheadX/aheadY to the one given by
    // aheadXBy(3)/aheadYBy(3). Min and max order its corners for any facing.
    const short x1 = std::min(lead.aheadX(), lead.aheadXBy(3));
    const short x2 = std::max(lead.aheadX(), lead.aheadXBy(3));
    const short y1 = std::min(lead.aheadY(), lead.aheadYBy(3));
    const short y2 = std::max(lead.aheadY(), lead.aheadYBy(3));
    GRole* person = nullptr;
    // The first active NPC slot inside the box is the one who answers.
    for (short i = 0; i < kNpcSlots && !person; ++i) {
        GRole* r = getNpcRole(i);
        if (r && r->isActive() && r->getX() >= x1 && r->getX() <= x2 && r->getY() >= y1 &&
            r->getY() <= y2)
            person = r;
    }
    if (!person) {
        talkBusy = 0;
        return 0;
    }
    // The person turns to the lead and is drawn that way before he speaks.
    person->faceTo(lead.getX(), lead.getY());
    update();
    const short officer = person->getId();
    SV_ASSERT(officer >= 0 && officer < kOfficers);
    const short who = person->getPerson();
    const short n = stalk::speechNumber(*person);
    if (n == stalk::kAdvice) {
        giveAdvice(officer);
    } else if (n == stalk::kChatter) {
        chatter(officer);
    } else {
        int16_t subs[5] = {officerName(who), officerName(who), -1, -1, -1};
        // In the welcome, the first insert becomes the city the party came to, and failing that
        // the place it stands in.
        if (n == stalk::kPlain) {
            // The welcome names the city the party came to; nothing when it has none.
            const short home = isCity(sdState.homeCity) ? short(sdState.homeCity)
                               : isCity(sdState.place)  ? short(sdState.place)
                                                        : short(-1);
            subs[0] = home >= 0 ? cityName(home) : int16_t(-1);
        }
        // A teacher's speech is handled whole by specialTalk. Anyone else speaks, and his speech
        // picks what follows.
        if (!specialTalk(officer, n)) {
            roleSays(officer, n, 1, subs, nullptr, 0);
            switch (n) {
                case stalk::kBarracks:
                    openShop(0);
                    break;
                case stalk::kWeapons:
                    openShop(1);
                    break;
                case stalk::kArmour:
                    openShop(2);
                    break;
                case stalk::kGrain:
                    openShop(3);
                    break;
                case stalk::kGoods:
                    openShop(4);
                    break;
                case stalk::kRecruit:
                    recruit(officer, who);
                    break;
                case stalk::kExchange:
                    exchange(officer);
                    break;
                default:
                    break;
            }
        }
        update();
    }
    talkBusy = 0;
    return 1;
}

short SView::giveAdvice(short officer)
{
    // Off a city the advice is about the city the party last came to.
    const short city = isCity(sdState.place) ? short(sdState.place) : short(sdState.homeCity);
    stalk::Advice a{1313, officerName(officer), 0};
    if (isCity(city))
        a = stalk::adviceFor(city, officer);
    const int16_t subs[5] = {a.insert, -1, -1, -1, -1};
    const int32_t numbers[5] = {a.number, 0, 0, 0, 0};
    // Advice sentences are numbered like the message boxes'. kSpeech is taken off so that roleSays
    // gets them in the numbering of the speech numbers.
    roleSays(officer, short(a.sentence - stalk::kSpeech), 1, subs, numbers, 0);
    return 1;
}

void SView::chatter(short officer)
{
    const int16_t subs[5] = {officerName(officer), -1, -1, -1, -1};
    roleSays(officer, stalk::chatterSpeech(), 1, subs, nullptr, 0);
}

void SView::reportTalk(short officer, short kind)
{
    const stalk::Report r = stalk::reportFor(officer, kind);
    if (r.sentence >= 0)
        roleSays(officer, short(r.sentence - stalk::kSpeech), 1, r.subs, r.numbers, 0);
}

short SView::specialTalk(short officer, short n)
{
    // Speeches that are not a teacher's return 0 here, and talk goes on with the plain speech.
    const short flag = stalk::teacherFlag(n);
    if (flag < 0)
        return 0;
    SData& sd = sdata();
    int16_t subs[5] = {officerName(officer), -1, -1, -1, -1};
    // A teacher's lines follow his speech: say(k) speaks sentence n + k.
    auto say = [&](int k) { roleSays(officer, short(n + k), 1, subs, nullptr, 0); };
    // The member taught: a cancelled list means the lead.
    auto choose = [&]() -> short {
        short ids[kPartyRoles];
        int16_t names[kPartyRoles];
        const short count = partyMembers(ids);
        SV_ASSERT(count > 0);
        for (short i = 0; i < count; ++i)
            names[i] = officerName(ids[i]);
        const short k = chooseItem(0, 0, names, count);
        // A cancelled or out-of-range choice falls to index 0, the lead.
        return ids[k >= 0 && k < count ? k : 0];
    };
    auto learnt = [&] { sd.playEffect("learn.voc"); };
    say(0);
    // Speech 256 heals the whole party: every wounded soldier returns to the ranks, with no limit
    // to maxTroops here.
    if (n == 256) {
        for (GRole& r : ::partyRoles)
            if (r.isActive()) {
                OFFICER_RECORD& o = officerTable[r.getId()];
                o.troops = o.troops + o.wounded;
                o.wounded = 0;
            }
        sd.playEffect("cure.voc");
        say(1);
    } else {
        const short member = choose();
        SV_ASSERT(member >= 0 && member < kOfficers);
        OFFICER_RECORD& o = officerTable[member];
        // A bit the member may already know: the teacher says so, or teaches it.
        auto teachBit = [&](le16& field, int bit, int16_t name) {
            subs[0] = name;
            say(1);
            say(2);
            // Field 0b0101 with bit 2 reads as 1, so the teacher says the member already knows it
            // and nothing changes.
            if (uint16_t(int16_t(field)) >> bit & 1) {
                say(3);
            } else {
                field = int16_t(uint16_t(int16_t(field)) | 1u << bit);
                learnt();
            }
        };
        switch (n) {
            case 246: {
                // A random formation is taught, named by the sentence 231 + its bit.
                const int f = sdRandom(kFormations);
                teachBit(o.formations, f, int16_t(231 + f));
                break;
            }
            case 251: {
                const int f = sdRandom(8);
                teachBit(o.skillsA, f, int16_t(615 + f));
                break;
            }
            case 259:
                learnt();
                say(1);
                say(2);
                // Intellect is capped at 255: 250 becomes 255, not 260.
                o.intellect = int16_t(std::min(255, o.intellect + 10));
                break;
            case 264:
                teachBit(o.skillsB, 7, 632);
                break;
            case 269: {
                short s = -1;
                // The last row naming the member gives his attack.
                for (short row = 0; row < kOwnSpecials; ++row)
                    if (gofu_data[row].peoId == member)
                        s = gofu_data[row].number;
                // A member without an attack of his own hears none named: counted from the
                // attacks' names, "none" would name the sentence before them.
                subs[0] = s >= 0 ? int16_t(246 + s) : int16_t(-1);
                // The attack is taught only to a member who has one of his own and no special yet.
                // Otherwise the teacher's refusal is said.
                if (s == -1 || o.special != -1) {
                    say(2);
                } else {
                    say(1);
                    o.special = s;
                    learnt();
                }
                break;
            }
            case 274: {
                int t = 0;  // the lowest troop type bit; the first when none is set
                while (t < 8 && !(uint16_t(int16_t(o.troopType)) >> t & 1))
                    ++t;
                // With no bit set the loop ends at 8, and the modulo turns it into the first type,
                // 0.
                t %= 8;
                // The rank rises by one to at most 2. A member already at 2 keeps it and hears the
                // teacher's third line. The name is 680 + 3t + r: type 1 at rank 2 names sentence
                // 685.
                const short r = short(std::min(o.rank + 1, 2));
                subs[0] = int16_t(t * 3 + r + 680);
                say(1);
                say(2);
                if (r == o.rank) {
                    say(3);
                } else {
                    o.rank = r;
                    learnt();
                }
                break;
            }
            default:
                break;
        }
    }
    // The teacher spoken to leaves for good.
    GViewPort::fadeOut(2, 0);
    // The teacher is removed only if he is still a role of the scene. The flag is raised either
    // way.
    if (sd.findSceneRole(officer) >= 0)
        removeSceneOfficer(officer);
    update();
    GViewPort::fadeIn(2, 0);
    sdState.flags[flag] = 1;
    return 1;
}

void SView::recruit(short officer, short person)
{
    SData& sd = sdata();
    const stalk::RecruitTerms terms = stalk::recruitTerms(officer);
    // Nobody pays or gives for a place the party does not have.
    if (sd.isInParty(officer) || sdState.partyCount >= kPartyRoles) {
        sayInEnglish("The party is full: fifteen travel together at most.", this);
        return;
    }
    // Only attitudes other than 2 hear the price and must accept it. Attitude 2 goes straight to
    // joining.
    if (terms.attitude != 2) {
        const short home = isCity(sdState.homeCity) ? short(sdState.homeCity) : short(-1);
        const int16_t subs[5] = {home >= 0 ? cityName(home) : int16_t(-1), officerName(officer), -1,
                                 -1, -1};
        const int32_t numbers[5] = {terms.cost, 0, 0, 0, 0};
        // The offer names the party's home city, or nothing, then the officer, with the cost as
        // its number.
        messageBox(100, 379, 300, 60, terms.sentence, subs, numbers, 0);
        const int16_t yesNo[2] = {730, 731};
        if (chooseItem(250, 200, yesNo, 2) != kYes)
            return;
        if (terms.gift) {
            // Without the jade the offer fails with a message and the officer stays. With it, the
            // jade is moved from the goods to the new officer's equipment.
            if (sd.findGoods(kJade) < 0) {
                messageBox(100, 379, 300, 60, 821, nullptr, nullptr, 0);
                return;
            }
            sd.removeGoods(kJade);
            sd.equip(officer, kJade, 1);
        } else {
            KING_RECORD& k = sshop::treasury();
            // A treasury short of the cost refuses the hire; nothing is taken from it.
            if (k.money < terms.cost) {
                messageBox(100, 379, 300, 60, 757, nullptr, nullptr, 0);
                return;
            }
            k.money = k.money - terms.cost;
        }
    }
    const int16_t subs[5] = {officerName(person), -1, -1, -1, -1};
    roleSays(officer, stalk::kJoins, 1, subs, nullptr, 0);
    // The new member is placed at the lead's cell before the officer's scene role is removed.
    sd.addPartyMember(officer, ::partyRoles[0].getX(), ::partyRoles[0].getY());
    GViewPort::fadeOut(2, 0);
    if (sd.findSceneRole(officer) >= 0)
        removeSceneOfficer(officer);
    update();
    GViewPort::fadeIn(2, 0);
    officerTable[officer].status = 1;
    sd.playEffect("addman.voc");
}

void SView::exchange(short officer)
{
    SData& sd = sdata();
    // speechNumber has just marked this speech as heard. Clearing the mark lets the offer be made
    // again each time while either book is missing.
    sdState.talked[stalk::kExchange] = 0;
    if (sd.findGoods(kBookA) < 0 || sd.findGoods(kBookB) < 0)
        return;
    sd.removeGoods(kBookA);
    sd.removeGoods(kBookB);
    sd.addGoods(kBladeA);
    sd.addGoods(kBladeB);
    // Once the trade is done the mark is set again, so later talks give the officer's note
    // instead.
    sdState.talked[stalk::kExchange] = 1;
    roleSays(officer, stalk::kExchanged, 1, nullptr, nullptr, 0);
}
