// The status sheet of one role of the role-playing mode: name, element, level and experience,
// attributes and derived values, life, status marks, learned skills, the three pieces of
// equipment with their pictures, attack, defence and speed, and the portrait. Five element
// buttons show the elements the role may take; for a party member the keys 1 to 5 switch his
// element. The game menu shows it for a party member; the battle for a fighter, with the
// battle's own attack, defence and speed.
#pragma once

#include <cstdint>

#include "engine/gdialog.h"

class GPicButton;

namespace story {

class PStatDialog : public GDialog {
public:
    static constexpr short kWidth = 530, kHeight = 469;
    static constexpr int32_t kPictureBytes = 5629;  // one record of "plgood.dat"
    static constexpr short kEmptyRecord = 35, kOtherRecord = 36;

    // 530 x 469 at (x, y), keeping the screen under it; the 16 pictures of "stat.dat" are read
    // for as long as it lives.
    PStatDialog(short x, short y, GWindow* parent);
    ~PStatDialog() override;

    short destroy() override;
    short key(uint8_t scan, uint8_t ascii) override;
    short draw() override;

    // Role 0..162 (anything else changes nothing). partyView 1: a party member, shown with his
    // live values and equipment, whose element may change; else the three values given.
    void setRole(short role, short partyView, short attack, short defence, short speed);

    short getRole() const { return role; }
    short getElement() const { return element; }
    GPicButton* button(short i) const { return i >= 0 && i < 5 ? elementButtons[i] : nullptr; }

    // The picture record of "plgood.dat" shown for a worn item (-1 none).
    static short pictureRecord(short item, short partyView);
    // The portrait shown for a role id.
    static short portraitOf(short role);
    // Whether role `role` shows skill `skill` at his level (the rare skills need their flag).
    static bool skillShown(short role, short skill);
    static constexpr int16_t kElements[5] = {16, 1, 2, 4, 8};

protected:
    void drawElement();

    GPicButton* elementButtons[5] = {};
    int16_t elementMask = 0;
    int16_t element = 0;
    int16_t role = -1;
    int16_t partyView = 0;
    int16_t attack = 0, defence = 0, speed = 0;
    int16_t goodsMissing = 0;  // "plgood.dat" did not open: no equipment pictures
};

}  // namespace story
