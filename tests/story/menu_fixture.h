// The game menu's dialogs on the main view of a new game: members joined to the party, items
// put into the inventory, and dialogs run modally by key scripts with the view not taking keys
// (as when the menu opened them).
#pragma once

#include <initializer_list>
#include <string>

#include "story/dialogs.h"
#include "story/pdata.h"
#include "tests/support/picture.h"
#include "view_fixture.h"

class MenuFixture : public ViewTest {
protected:
    // Role `id` joins the party on the leader's cell.
    static void join(short id)
    {
        using namespace story;
        GRole* party = partyRoles();
        short slot = 0;
        while (slot < kPartySlots && party[slot].isActive())
            ++slot;
        ROLE_RECORD r = blankRoleRecord();
        r.id = id;
        r.person = id;
        r.kind = 1;
        r.facing = 1;
        r.x = party[0].getX();
        r.y = party[0].getY();
        party[slot].setup(&r, currentPeople);
        pdataObj().compactParty();
    }
    static void holdItems(std::initializer_list<int16_t> items)
    {
        using namespace story;
        std::fill(std::begin(pdState.items), std::end(pdState.items), int16_t(-1));
        int i = 0;
        for (int16_t item : items)
            pdState.items[i++] = item;
        pdataObj().compactItems();
    }
    static std::vector<short> partyIds()
    {
        std::vector<short> ids;
        for (short i = 0; i < story::pdState.partyCount; ++i)
            ids.push_back(story::partyRoles()[i].getId());
        return ids;
    }
    // Runs `w` modally with the keys of `keys` (30 ms apart), the view taking none.
    void runWith(GWindow* w, const std::string& keys)
    {
        slowScript(keys);
        Invalidated off(view_);
        w->modal();
    }
    // The screen as a picture (also written to HAL_UI_PREVIEW/<name> when that is set).
    Picture screen(const std::string& name)
    {
        const std::string file = (dir() / name).string();
        EXPECT_TRUE(pc::dumpPng(file));
        if (const char* keep = std::getenv("HAL_UI_PREVIEW"))
            pc::dumpPng((std::filesystem::path(keep) / name).string());
        return readPng(file);
    }
};
