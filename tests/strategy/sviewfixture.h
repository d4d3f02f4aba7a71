// The map view of a new game for the tests of the view itself, its steps and its boxes: a view
// that writes down its message boxes, speeches and animations, and the steps' own helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pc/headless.h"
#include "strategy/sview.h"
#include "viewfixture.h"

// The headless front end counting the program's waits: an animation waits once a frame.
inline int viewDelayPolls = 0;
class DelayCounter : public pc::Headless {
public:
    void poll(pc::Poll why) override
    {
        if (why == pc::Poll::Delay)
            ++viewDelayPolls;
        Headless::poll(why);
    }
};

// An animation the view played: its file and the frames it showed.
struct PlayedAnimation {
    std::string path;
    int frames;
};

// The view with its message boxes and speeches written down instead of shown, the officers of
// a war taken without the list, and its animations played and written down.
class BoxRecordingView : public SView {
public:
    BoxRecordingView() : SView(nullptr) {}
    void messageBox(short x, short y, short w, short h, short sentence, const int16_t*,
                    const int32_t* numbers, short ticks) override
    {
        boxes.push_back(sentence);
        Shown b{x, y, w, h, sentence, {}, ticks};
        if (numbers)
            b.numbers.assign(numbers, numbers + 5);
        shown.push_back(b);
    }
    short roleSays(short officer, short, short, const int16_t*, const int32_t*, short) override
    {
        speakers.push_back(officer);
        return 1;
    }
    short chooseOfficers(const int16_t*, short, int16_t*, short) override { return 0; }
    short playFlc(short x, short y, const char* path, short once, short direct) override
    {
        const int before = viewDelayPolls;
        const short played = SView::playFlc(x, y, path, once, direct);
        animations.push_back({path, viewDelayPolls - before});
        return played;
    }
    void setMenu(GDialog* menu) { menuDialog = menu; }
    std::vector<short> boxes, speakers;
    std::vector<PlayedAnimation> animations;
    // Each box with its place, size, numbers (all five, or none) and ticks.
    struct Shown {
        short x, y, w, h, sentence;
        std::vector<int32_t> numbers;
        short ticks;
    };
    std::vector<Shown> shown;
};

// The screen's pixels in a rectangle, row by row.
inline std::vector<uint8_t> screenRect(short x, short y, short w, short h)
{
    std::vector<uint8_t> out;
    const uint8_t* vram = pc::card().vram.data();
    for (short row = y; row < y + h; ++row)
        out.insert(out.end(), vram + row * 640 + x, vram + row * 640 + x + w);
    return out;
}

class SViewTest : public MapViewTest<SView> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MapViewTest::SetUp());
        SView::hiddenMode = 0;
        std::memset(SView::typedKeys, 0, sizeof SView::typedKeys);
    }
    SView* newView() override
    {
        // The water's colour entries told apart, for the turns of the water.
        for (int i = 0; i < 24; ++i)
            gamePalette[24 + i] = uint8_t(i);
        return recording ? new BoxRecordingView : new SView(nullptr);
    }
    void type(const std::string& keys)
    {
        for (char c : keys)
            view->key(0, uint8_t(c));
    }
    bool recording = false;
};

class SViewSteps : public SViewTest {
protected:
    void SetUp() override
    {
        recording = true;
        SViewTest::SetUp();
        SView::stepMonthsOff = 1;
    }
    void TearDown() override
    {
        SView::stepMonthsOff = 0;
        SViewTest::TearDown();
    }
    std::vector<short>& boxes() { return static_cast<BoxRecordingView*>(view)->boxes; }
    std::vector<short>& speakers() { return static_cast<BoxRecordingView*>(view)->speakers; }
    std::vector<BoxRecordingView::Shown>& shown()
    {
        return static_cast<BoxRecordingView*>(view)->shown;
    }
    // The box of this sentence stands at (x, y) in w x h for these ticks.
    void expectBox(short sentence, short x, short y, short w, short h, short ticks)
    {
        const auto b = std::find_if(shown().begin(), shown().end(),
                                    [&](const auto& s) { return s.sentence == sentence; });
        ASSERT_NE(b, shown().end()) << "no box " << sentence;
        EXPECT_EQ(b->x, x) << sentence;
        EXPECT_EQ(b->y, y) << sentence;
        EXPECT_EQ(b->w, w) << sentence;
        EXPECT_EQ(b->h, h) << sentence;
        EXPECT_EQ(b->ticks, ticks) << sentence;
    }
    // The first link of the current scene whose frame file starts so.
    static SCENE_LINK linkTo(const char* start)
    {
        GScene& scene = gameScene();
        for (short i = 0; i < scene.getLinkCount(); ++i)
            if (std::strncmp(scene.getLinks()[i].frame, start, std::strlen(start)) == 0)
                return scene.getLinks()[i];
        ADD_FAILURE() << "no link to " << start;
        return SCENE_LINK{};
    }
    // The party follows the link from its own cell.
    short follow(SCENE_LINK link)
    {
        boxes().clear();
        shown().clear();
        partyRoles[0].setPos(link.x, link.y);
        return view->changeScene(&link, link.x, link.y, 1);
    }
    // The lead on (x, y) facing f, as if he had just stepped there, with the event code there.
    void stepOn(short x, short y, short facing, short code)
    {
        GCoordArray* evt = gameData().getEvt();
        ASSERT_NE(evt, nullptr);
        ASSERT_EQ(evt->set(x, y, code), 1);
        partyRoles[0].setPos(x, y);
        partyRoles[0].setFacing(facing);
        sdState.steps = 0;
        boxes().clear();
        shown().clear();
        view->afterStep();
    }
};
