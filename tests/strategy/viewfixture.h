// The map view of a new game of the sample set on the headless screen, for the tests of the
// view, its dialogs and its talks: the fixture of each makes the view of its own kind.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "lib/gviewprt.h"
#include "newgame.h"
#include "pc/headless.h"
#include "pc/pc.h"
#include "sdfixture.h"
#include "strategy/sview.h"
#include "tests/lib/event_fixture.h"

// The headless front end keeping the palettes the program shows, in order: a fade waits before
// each load, so each whole load is seen at the wait after it.
class PaletteRecorder : public pc::Headless {
public:
    void poll(pc::Poll why) override
    {
        const std::vector<uint8_t> now(pc::card().dac, pc::card().dac + 768);
        if (why == pc::Poll::Delay && (loads.empty() || loads.back() != now))
            loads.push_back(now);
        Headless::poll(why);
    }
    std::vector<std::vector<uint8_t>> loads;
    // The index of the first load after the last black one: loads.size() when none follows one.
    size_t afterLastBlack() const
    {
        size_t lastBlack = loads.size();
        for (size_t i = 0; i < loads.size(); ++i)
            if (loads[i] == std::vector<uint8_t>(768, 0))
                lastBlack = i;
        return lastBlack + 1;
    }
};

// Shows a palette with every level 0..63 in it, so each step of a fade shows.
inline void showEveryLevel()
{
    char shown[768];
    for (int i = 0; i < 768; ++i)
        shown[i] = char(i % 64);
    GViewPort::setPalette(shown);
}

// Each entry of the palette less `by`, at least 0.
inline std::vector<uint8_t> darker(const std::vector<uint8_t>& p, int by)
{
    std::vector<uint8_t> out(p.size());
    for (size_t i = 0; i < p.size(); ++i)
        out[i] = uint8_t(std::max(0, p[i] - by));
    return out;
}

template <class View>
class MapViewTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        // The view's tests save and load: in their own folder, never in the shared set.
        ASSERT_EQ(pc::settings().dataDir, data.path().string());
        ASSERT_EQ(startNewGame(), "");
        view = newView();
        mapView = view;
        view->setupScene();
    }
    void TearDown() override
    {
        if (view)
            view->destroy();
        mapView = nullptr;
        endNewGame();
        SView::hiddenMode = 0;
        EventTest::TearDown();
    }
    // Made once the game stands in its first scene.
    virtual View* newView() { return new View(nullptr); }

    // The store holds exactly these goods, one piece each.
    static void storeHolds(std::initializer_list<short> goods)
    {
        sdState.store.count = 0;
        for (STORE_ENTRY& e : sdState.store.entries)
            e = {-1, 0};
        for (short g : goods)
            gameState().addGoods(g);
    }
    static short pieces(short goods)
    {
        const short i = gameState().findGoods(goods);
        return i < 0 ? short(0) : short(sdState.store.entries[i].pieces);
    }

    ScratchData data;
    SData& sd = gameState();
    View* view = nullptr;
};
