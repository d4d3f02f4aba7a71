// A new game of the sample set with a map view whose boxes, speeches and lists are scripted: it
// records every message box and speech it is asked for and answers every list from a queue,
// so the talks and shops run in the process without keys.
#pragma once

#include <deque>
#include <vector>

#include "recordingview.h"
#include "strategy/sview.h"
#include "strategy/sview_shop.h"
#include "viewfixture.h"

class TalkView : public RecordingView {
public:
    using RecordingView::RecordingView;
    using SView::openShop;
    using SView::talk;

    std::vector<std::vector<int32_t>> lists;  // every list offered (sentences or numbers)
    std::deque<short> answers;                // choices in order; -1 cancels; none left: -1
    std::vector<short> removed;

    short chooseItem(short x, short y, const int16_t* items, short count) override
    {
        lists.emplace_back(items, items + count);
        listAt.emplace_back(x, y);
        return answer(count);
    }
    short chooseNumber(short x, short y, const int32_t* numbers, short count, GWindow*) override
    {
        lists.emplace_back(numbers, numbers + count);
        listAt.emplace_back(x, y);
        return answer(count);
    }
    void removeSceneOfficer(short officer) override
    {
        removed.push_back(officer);
        SView::removeSceneOfficer(officer);
    }
    void clear()
    {
        RecordingView::clear();
        lists.clear();
        answers.clear();
        removed.clear();
    }

private:
    short answer(short count)
    {
        if (count < 1 || answers.empty())
            return -1;
        const short a = answers.front();
        answers.pop_front();
        return a < count ? a : short(-1);
    }
};

class TalkTest : public MapViewTest<TalkView> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MapViewTest::SetUp());
        city = officerTable[0].city;
        pc::srand(7);
    }
    static le32& money() { return sshop::treasury().money; }
    // Empties the scene and puts one person (id and picture `officer`) with these talks (key,
    // value pairs) `cells` ahead of the lead, who faces along +y.
    GRole* personAhead(short officer, std::vector<std::pair<short, short>> talks, short cells = 1)
    {
        for (GRole& r : sceneRoles)
            r.setup(nullptr, nullptr);
        GRole& lead = partyRoles[0];
        lead.setPos(40, 40);
        lead.setFacing(kFacingPlusY);
        ROLE_RECORD r = blankRoleRecord();
        r.id = r.person = officer;
        r.x = lead.getX();
        r.y = short(lead.getY() + cells);
        for (size_t i = 0; i < talks.size(); ++i)
            r.entries[i] = {talks[i].first, talks[i].second};
        view->addSceneRole(&r);
        return &sceneRoles[sd.findSceneRole(officer)];
    }
    // The facing whose cell ahead lies at y + 1.
    static constexpr short kFacingPlusY = 1;

    short city = -1;
};
