// The status sheet: drawn off the screen and copied on in one piece, so a change of element
// never shows half a sheet.
#include "statdlg.h"

#include "engine/gpicbttn.h"
#include "lib/file.h"
#include "lib/gviewprt.h"
#include "lib/rimage.h"
#include "lib/text.h"
#include "dialogs.h"
#include "pdata.h"

namespace story {

namespace {

// Esc counts only when the scan code and the ASCII code both match.
constexpr uint8_t kScanEsc = 1, kEsc = 27;
constexpr char kWhite = char(255);
// Colour index of the bar drawn behind the element's name.
constexpr char kElementGround = 44;

// Roles drawn with another's portrait: first id, last id, portrait.
struct PortraitRow {
    // first and last are inclusive.
    short first, last, portrait;
};
// The first row whose range holds the role decides; roles in no row use their own id. For example,
// 130 gives 71, and 87 gives 1.
constexpr PortraitRow kPortraits[] = {
    {125, 128, 66}, {129, 132, 71}, {133, 136, 72}, {137, 140, 76}, {141, 144, 77}, {145, 148, 68},
    {149, 152, 70}, {153, 157, 21}, {87, 87, 1},    {88, 88, 8},    {158, 161, 58},
};

// Skills a role shows only once he has earned them: role, skill, condition flag.
struct RareSkill {
    short role, skill, flag;
};
// For example, {1, 62, 80} means role 1 shows skill 62 only while flags[80] is non-zero.
constexpr RareSkill kRareSkills[] = {
    {6, 82, 581},   {1, 6, 582},   {1, 113, 583}, {1, 62, 80},   {3, 113, 584}, {6, 62, 314},
    {12, 114, 586}, {14, 14, 587}, {13, 17, 588}, {15, 25, 589}, {16, 28, 590},
};

// Only a single element bit has a name: 4 gives 502, while 0 or bits combined, such as 3, give -1.
short elementSentence(short element)
{
    switch (element) {
        case 1:
            return 500;
        case 2:
            return 501;
        case 4:
            return 502;
        case 8:
            return 503;
        case 16:
            return 504;
        default:
            return -1;
    }
}

}  // namespace

// Picture 0 of the loaded set is the sheet; button i takes pictures 1+3i to 3+3i (button 2 takes
// 7, 8 and 9). Each button starts with status 2 until setRole sets it. plgood.dat is opened here
// only to test that it exists; goodsMissing stops draw from reading it.
PStatDialog::PStatDialog(short x, short y, GWindow* parent)
    : GDialog(x, y, kWidth, kHeight, parent, 1)
{
    setType(0);
    PData& pd = pdataObj();
    pd.loadStatPictures();
    RImage* p = objects().statPictures;
    setPicture(0, 0, kWidth, kHeight, p[0].gets(), 0);
    for (short i = 0; i < 5; ++i) {
        // Buttons stand at x 208, 239, 270, 301 and 332, each 27 wide, with 4 pixels between them.
        elementButtons[i] = new GPicButton(short(208 + 31 * i), 89, 27, 27, this);
        elementButtons[i]->setPictures(p[1 + 3 * i].gets(), p[2 + 3 * i].gets(),
                                       p[3 + 3 * i].gets());
        elementButtons[i]->setStatus(2);
    }
    File goods("plgood.dat");
    if (!goods.open(File::kRead)) {
        std::printf("Failed to open the file %s.\n", "plgood.dat");
        goodsMissing = 1;
    }
}

// The chosen element is written back to the role's stats when the sheet closes, unless no role was
// set or the element is 0.
PStatDialog::~PStatDialog()
{
    pdataObj().freeStatPictures();
    if (role >= 0 && role < kRoles && element != 0)
        roleStats[role].element = element;
}

// The object is deleted, so its caller must not use it afterwards.
short PStatDialog::destroy()
{
    delete this;
    return 1;
}

// A role out of range leaves every field as it was. A button is set to 2 if its element is not in
// the mask, to 1 if it is the current element, and to 0 otherwise. With mask 5 and element 4, the
// order 16, 1, 2, 4, 8 gives statuses 2, 0, 2, 1, 2.
void PStatDialog::setRole(short r, short party, short att, short def, short spd)
{
    if (r < 0 || r >= kRoles)
        return;
    role = r;
    partyView = party;
    attack = att;
    defence = def;
    speed = spd;
    elementMask = roleStats[r].elementMask;
    element = roleStats[r].element;
    for (short i = 0; i < 5; ++i) {
        GPicButton* b = elementButtons[i];
        if (!b)
            continue;
        b->setStatus((elementMask & kElements[i]) ? (element == kElements[i] ? 1 : 0) : 2);
    }
}

// A non-party role gets record 36, and a party slot with no item gets 35. Items 0..34 use their
// own record, and any item past 34 gets 36. draw reads the record at record × kPictureBytes.
short PStatDialog::pictureRecord(short item, short party)
{
    if (party != 1)
        return kOtherRecord;
    if (item < 0)
        return kEmptyRecord;
    return item <= 34 ? item : kOtherRecord;
}

short PStatDialog::portraitOf(short r)
{
    for (const PortraitRow& p : kPortraits)
        if (r >= p.first && r <= p.last)
            return p.portrait;
    return r;
}

// A skill whose level is above the role's level is hidden. Among the rare skills, the first row
// for the role and skill decides by its flag; any other skill is shown.
bool PStatDialog::skillShown(short r, short skill)
{
    if (r < 0 || r >= kRoles || skill < 0 || skill >= kSkills)
        return false;
    if (skillTable[skill].level > roleStats[r].level)
        return false;
    for (const RareSkill& s : kRareSkills)
        if (s.role == r && s.skill == skill)
            return pdState.flags[s.flag] != 0;
    return true;
}

void PStatDialog::drawElement()
{
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    GViewPort::bar(short(left + 330), short(top + 60), short(left + 367), short(top + 75),
                   kElementGround);
    if (textObj)
        textObj->show_sentence(short(left + 330), short(top + 60), elementSentence(element), kWhite,
                               10);
}

// Everything is drawn while composed lives, so the sheet lands on the screen in one piece. The
// call returns 1 even when nothing is drawn for lack of a role or text.
short PStatDialog::draw()
{
    if (role < 0 || role >= kRoles || !textObj)
        return 1;
    short left, top, right, bottom;
    absBoundry(&left, &top, &right, &bottom);
    OffScreen composed(left, top, kWidth, kHeight);
    GDialog::draw();
    PData& pd = pdataObj();
    const ROLE_STATS& s = roleStats[role];
    auto at = [&](short x, short y, auto&& f) { f(short(left + x), short(top + y)); };
    auto number = [&](short x, short y, long v) {
        textObj->show_number(short(left + x), short(top + y), v, 255, 0);
    };
    // Money is shown only on a party member's sheet.
    if (partyView == 1) {
        const long money[1] = {long(pdState.money)};
        const short none[1] = {-1};
        textObj->show_Msentence(short(left + 35), short(top + 225), 378, kWhite, 50, none, money);
    }
    // A role's name is sentence role + 1.
    textObj->show_sentence(short(left + 203), short(top + 60), short(role + 1), kWhite, 10);
    drawElement();
    number(348, 178, s.level);
    number(333, 250, s.exp);
    number(218, 297, s.attr1);
    number(331, 297, pd.magicValue(role));
    number(218, 329, s.attr2);
    number(331, 329, pd.resistValue(role));
    number(218, 362, s.attr3);
    number(331, 362, s.spirit);
    {
        const short none[1] = {-1};
        const long life[2] = {long(s.life), long(s.maxLife)};
        const short colours[2] = {255, 255};
        textObj->show_MsentenceC(short(left + 218), short(top + 394), 357, kWhite, 100, none, life,
                                 colours);
    }
    // Each set bit of the low eight ability bits takes a row 20 pixels down, starting at y 47.
    // Abilities 0b101 show sentences 506 and 508 at y 47 and 67.
    short row = 0;
    for (short bit = 0; bit < 8; ++bit)
        if (s.abilities & (1 << bit))
            at(35, short(47 + 20 * row++), [&](short x, short y) {
                textObj->show_sentence(x, y, short(506 + bit), kWhite, 10);
            });
    const ROLE_SKILLS& skills = roleSkillTable[role];
    row = 0;
    // Hidden skills take no row. A skill's name is sentence 610 + k, and only attack, status and
    // healing skills get a tag.
    for (short i = 0; i < skills.count && i < kRoleSkillsMax; ++i) {
        const short k = skills.skills[i];
        if (!skillShown(role, k))
            continue;
        const short y = short(265 + 20 * row++);
        textObj->show_sentence(short(left + 35), short(top + y), short(610 + k), kWhite, 10);
        const short type = skillTable[k].type;
        const short tag = type == kAttackSkill    ? 323
                          : type == kStatusSkill  ? 324
                          : type == kHealingSkill ? 325
                                                  : -1;
        if (tag >= 0)
            textObj->show_sentence(short(left + 132), short(top + y), tag, char(184), 10);
    }
    // Weapon, armour and accessory stand 133 pixels apart. A role outside the party shows no item
    // name, picture record 36 and the three values passed to setRole.
    const short worn[3] = {s.weapon, s.armour, s.accessory};
    const short values[3] = {
        partyView == 1 ? pd.attackValue(role) : attack,
        partyView == 1 ? pd.defenceValue(role) : defence,
        partyView == 1 ? pd.speedValue(role) : speed,
    };
    for (short k = 0; k < 3; ++k) {
        const short item = partyView == 1 ? worn[k] : short(-1);
        if (item >= 0 && item < kItems)
            textObj->show_sentence(short(left + 435), short(top + 140 + 133 * k), short(180 + item),
                                   kWhite, 10);
        RImage picture;
        const short record = pictureRecord(item, partyView);
        // A failed read or an empty picture leaves the slot blank.
        if (!goodsMissing &&
            PData::readRecordPicture("plgood.dat", int32_t(record) * kPictureBytes, kPictureBytes,
                                     picture) &&
            picture.gets())
            GViewPort::putImage0(short(left + 427), short(top + 63 + 133 * k), picture.gets(), 639,
                                 479, 0, 0);
        number(435, short(42 + 133 * k), values[k]);
    }
    if (char* face = pd.getPortrait(portraitOf(role)))
        GViewPort::putImage0(short(left + 185), short(top + 128), face, 639, 479, 0, 0);
    return 1;
}

// Keys do nothing until a role is set. Esc ends the modal loop. Only a party member's sheet takes
// the keys 1..5, and only when all five buttons exist; key '3' gives k 2, which is element 2.
short PStatDialog::key(uint8_t scan, uint8_t ascii)
{
    if (role < 0 || role >= kRoles)
        return 1;
    if (scan == kScanEsc && ascii == kEsc) {
        endModal();
        return 1;
    }
    if (partyView != 1 || ascii < '1' || ascii > '5')
        return 1;
    for (GPicButton* b : elementButtons)
        if (!b)
            return 1;
    const short k = short(ascii - '1');
    // Any number key lets go of the pressed button; only an element of the mask takes its place.
    // The screen changes only with the element: a key outside the mask, or the element's own,
    // leaves the sheet as it stands.
    for (GPicButton* b : elementButtons)
        if (b->getStatus() == 1)
            b->setStatus(0);
    if (!(elementMask & kElements[k]))
        return 1;
    elementButtons[k]->setStatus(1);
    // The element is written to the role's stats at once, and the sheet is redrawn only when the
    // element changes.
    if (element != kElements[k]) {
        element = kElements[k];
        roleStats[role].element = element;
        update();
    }
    return 1;
}

}  // namespace story
