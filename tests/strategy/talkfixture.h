// A new game of the sample set with a map view whose boxes, speeches and lists are scripted: it
// records every message box and speech it is asked for and answers every list from a queue,
// so the talks and shops run in the process without keys.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "strategy/sview.h"
#include "strategy/sview_shop.h"
#include "viewfixture.h"

class TalkView : public SView {
public:
    using SView::openShop;
    using SView::SView;
    using SView::talk;

    struct Said {
        short officer;   // -1 for a message box
        short sentence;  // 1110 + n for a speech
        std::vector<int16_t> subs;
        std::vector<int32_t> numbers;
        short width;
    };
    std::vector<Said> said;
    std::vector<std::vector<int32_t>> lists;  // every list offered (sentences or numbers)
    std::vector<std::pair<short, short>> listAt;  // where each of them stands
    std::deque<short> answers;                // choices in order; -1 cancels; none left: -1
    std::vector<short> removed;

    void messageBox(short, short, short w, short, short sentence, const int16_t* subs,
                    const int32_t* numbers, short) override
    {
        record(-1, sentence, subs, numbers, w);
    }
    short roleSays(short officer, short n, short, const int16_t* subs, const int32_t* numbers,
                   short) override
    {
        record(officer, short(1110 + n), subs, numbers, 0);
        if (n > 0 && officer < kOfficers)
            sdState.officerNotes[officer] = n;
        return 1;
    }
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

    // The sentences shown, boxes and speeches alike, in order.
    std::vector<short> sentences() const
    {
        std::vector<short> s;
        for (const Said& x : said)
            s.push_back(x.sentence);
        return s;
    }
    void clear()
    {
        said.clear();
        lists.clear();
        listAt.clear();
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
    void record(short officer, short sentence, const int16_t* subs, const int32_t* numbers, short w)
    {
        Said s{officer, sentence, {}, {}, w};
        for (int i = 0; subs && i < 5 && subs[i] != -1; ++i)
            s.subs.push_back(subs[i]);
        int last = 0;
        for (int i = 0; numbers && i < 5; ++i)
            if (numbers[i] != 0)
                last = i + 1;
        if (numbers)
            s.numbers.assign(numbers, numbers + last);
        said.push_back(s);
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
