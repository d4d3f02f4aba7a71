// The command menu that Esc opens on the map view: five picture buttons in a cross, moved
// between with the arrows and run with Enter or Space: the goods (up), the officers and the
// world map (left), the realm's affairs (right: a month's rest, alliances, moving officers),
// promotion (down) and the system menu (centre: load, save, music, sound, news, automatic
// development, quit). Everything a command shows runs on the map view while the menu waits.
#pragma once

#include <cstdint>

#include "engine/gdialog.h"

class GPicButton;

class MenuDialog : public GDialog {
public:
    enum Button : short { kUp, kLeft, kRight, kDown, kCentre, kButtons };

    // 156 x 156 at (x, y), keeping the screen under it; the centre highlighted.
    MenuDialog(short x, short y, GWindow* parent);

    short key(uint8_t scan, uint8_t ascii) override;
    short draw() override;

    short highlighted() const;
    GPicButton* button(short i) const { return i >= 0 && i < kButtons ? buttons[i] : nullptr; }

    // The commands.
    void goods();
    void people();
    void browseOfficers();
    void worldMap();
    void affairs();
    void makeAlliance();
    void breakAlliance();
    void moveOfficers();
    void promote();
    void systemMenu();
    // The ten save slots: mode 1 loads the chosen one, any other saves into it. Esc cancels.
    void saveLoadList(short mode);

    // Promotion of an officer: his rank rises at most one step and never falls; a rise takes
    // the promotion goods of his troop type and new rank from the store. The sentence of the
    // message to show (704 promoted, 834 the goods are missing, 705 not yet) and its inserts.
    static short promoteOfficer(short officer, int16_t* inserts);

    // The lords but the player whose alliance with him is `allied` (0 or 1): their ids, the
    // list items 850 + lord and their hostility toward him as inserts; the count.
    static short lordsAllied(short allied, short* lords, int16_t* items, int16_t* inserts);
    // The neighbours of `source` that the player holds, where officers may be moved; the count.
    static short moveTargets(short source, short* targets);

protected:
    void highlight(short i);
    // A lord of lordsAllied(allied), chosen from the list after the sentence `prompt` (none
    // when -1); -1 when there is none (the sentence `none` says so) or none was chosen.
    short pickLord(short allied, short none, short prompt);

    GPicButton* buttons[kButtons] = {};
};
