// The map view with what it is asked to say written down instead of shown: every message box
// and every speech in order, with its place, size, inserts and ticks; and where every list it
// opens stands, with the screen under the last one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/listbox.h"
#include "lib/gtimer.h"
#include "lib/theobj.h"
#include "pc/pc.h"
#include "strategy/sdata.h"
#include "strategy/sview.h"

class RecordingView : public SView {
public:
    explicit RecordingView(GWindow* parent = nullptr) : SView(parent)
    {
        GTimer::add(this, objMethod(&RecordingView::lookAtTheList), 1);
    }
    ~RecordingView() override { GTimer::remove(this, objMethod(&RecordingView::lookAtTheList)); }

    struct Said {
        short officer;                 // -1 for a message box, else the one who speaks
        short sentence;                // 1110 + n for a speech
        std::vector<int16_t> subs;     // the inserted sentences in use
        std::vector<int32_t> numbers;  // the inserted numbers up to the last that is not 0
        short x, y, w, h, ticks;       // a speech places its own box: 0, 0, 0, 0
    };
    std::vector<Said> said;
    // Where each list stood on the screen, its top-left, in the order they opened: the lists
    // the view opened, seen every tick while they wait (one that opens where the last stood
    // before a tick has passed may be taken for it), and those a view answers without opening
    // them.
    std::vector<std::pair<short, short>> listAt;
    // The screen under the list open at the last look.
    std::vector<uint8_t> lastListShown;

    void messageBox(short x, short y, short w, short h, short sentence, const int16_t* subs,
                    const int32_t* numbers, short ticks) override
    {
        record(-1, sentence, subs, numbers, x, y, w, h, ticks);
    }
    short roleSays(short officer, short n, short, const int16_t* subs, const int32_t* numbers,
                   short ticks) override
    {
        record(officer, short(1110 + n), subs, numbers, 0, 0, 0, 0, ticks);
        if (n > 0 && officer < kOfficers)
            sdState.officerNotes[officer] = n;
        return 1;
    }

    // The sentences said, boxes and speeches alike, in order.
    std::vector<short> sentences() const
    {
        std::vector<short> s;
        for (const Said& x : said)
            s.push_back(x.sentence);
        return s;
    }
    int count(short sentence) const
    {
        return int(std::count_if(said.begin(), said.end(),
                                 [&](const Said& s) { return s.sentence == sentence; }));
    }
    // The officers who spoke, in order.
    std::vector<short> speakers() const
    {
        std::vector<short> s;
        for (const Said& x : said)
            if (x.officer >= 0)
                s.push_back(x.officer);
        return s;
    }
    // The first box of this sentence stands at (x, y) in w x h for these ticks.
    void expectBox(short sentence, short x, short y, short w, short h, short ticks) const
    {
        const auto b = std::find_if(said.begin(), said.end(), [&](const Said& s) {
            return s.officer == -1 && s.sentence == sentence;
        });
        ASSERT_NE(b, said.end()) << "no box " << sentence;
        EXPECT_EQ(b->x, x) << sentence;
        EXPECT_EQ(b->y, y) << sentence;
        EXPECT_EQ(b->w, w) << sentence;
        EXPECT_EQ(b->h, h) << sentence;
        EXPECT_EQ(b->ticks, ticks) << sentence;
    }
    // The list the view has open, if any (one choice or several).
    const GWindow* shownList() const
    {
        return openList ? static_cast<const GWindow*>(openList) : openMultiList;
    }
    // Forgets the lists seen so far, so that the next one is noted even where it stands in the
    // last one's place.
    void forgetLists()
    {
        listAt.clear();
        lastListShown.clear();
        lastSeen = nullptr;
    }
    void clear()
    {
        said.clear();
        forgetLists();
    }

protected:
    void record(short officer, short sentence, const int16_t* subs, const int32_t* numbers, short x,
                short y, short w, short h, short ticks)
    {
        Said s{officer, sentence, {}, {}, x, y, w, h, ticks};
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

private:
    // Every tick: the list open now, noted when it is another than at the last look.
    short lookAtTheList()
    {
        const GWindow* list = shownList();
        if (!list) {
            lastSeen = nullptr;
            return 1;
        }
        short x1, y1, x2, y2;
        list->absBoundry(&x1, &y1, &x2, &y2);
        if (list != lastSeen || listAt.empty() || listAt.back() != std::make_pair(x1, y1))
            listAt.emplace_back(x1, y1);
        lastSeen = list;
        lastListShown.clear();
        for (int y = std::max<int>(y1, 0); y <= std::min<int>(y2, 479); ++y)
            for (int x = std::max<int>(x1, 0); x <= std::min<int>(x2, 639); ++x)
                lastListShown.push_back(pc::card().vram[size_t(y) * 640 + size_t(x)]);
        return 1;
    }
    const GWindow* lastSeen = nullptr;
};
