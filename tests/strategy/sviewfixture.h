// The map view of a new game for the tests of the view itself, its steps and its boxes: a view
// that writes down its message boxes, speeches and animations, and the steps' own helpers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pc/headless.h"
#include "recordingview.h"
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
class BoxRecordingView : public RecordingView {
public:
    BoxRecordingView() : RecordingView(nullptr) {}
    short chooseOfficers(const int16_t*, short, int16_t*, short) override { return 0; }
    short playFlc(short x, short y, const char* path, short once, short direct) override
    {
        const int before = viewDelayPolls;
        const short played = SView::playFlc(x, y, path, once, direct);
        animations.push_back({path, viewDelayPolls - before});
        return played;
    }
    void setMenu(GDialog* menu) { menuDialog = menu; }
    std::vector<PlayedAnimation> animations;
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
    BoxRecordingView* rec() { return static_cast<BoxRecordingView*>(view); }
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
        rec()->said.clear();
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
        rec()->said.clear();
        view->afterStep();
    }
};
