// A new game of the sample set on the headless screen with the map view in place, for the
// dialogs of the command menu: the view records every message box it is asked for instead of
// showing it, and keys reach the dialogs and lists from a script.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "lib/text.h"
#include "sdfixture.h"
#include "strategy/sview.h"
#include "tests/lib/event_fixture.h"

// Scan codes of the arrow keys.
constexpr uint8_t kUpKey = 0x48, kDownKey = 0x50, kLeftKey = 0x4B, kRightKey = 0x4D;

class RecordingView : public SView {
public:
    using SView::SView;
    struct Box {
        short sentence;
        std::vector<int16_t> subs;
    };
    std::vector<Box> boxes;
    void messageBox(short, short, short, short, short sentence, const int16_t* subs, const int32_t*,
                    short) override
    {
        Box b{sentence, {}};
        for (int i = 0; subs && i < 5 && subs[i] != -1; ++i)
            b.subs.push_back(subs[i]);
        boxes.push_back(b);
    }
    std::vector<short> sentences() const
    {
        std::vector<short> s;
        for (const Box& b : boxes)
            s.push_back(b.sentence);
        return s;
    }
};

class DialogTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        notifier().useMouse(0);
        hardDiskInstall = 1;
        textObj = new TEXT(3000, 255);
        for (char*& b : screenBuffers) {
            b = new char[4 + 640 * 480];
            putImageSize(b, 640, 480);
        }
        std::memset(&sdState, 0, sizeof sdState);
        ASSERT_EQ(sd.newGameReset(), 1);
        ASSERT_EQ(sd.scenarioSetUp(), 1);
        ASSERT_EQ(sd.loadInterfacePictures(), 1);
        ASSERT_EQ(sd.enterScene(-1), 1);
        view = new RecordingView(nullptr);
        mapView = view;
        view->setupScene();
        view->update();
        SView::hiddenMode = 0;
    }
    void TearDown() override
    {
        view->destroy();
        mapView = nullptr;
        for (char*& b : screenBuffers) {
            delete[] b;
            b = nullptr;
        }
        delete textObj;
        textObj = nullptr;
        SView::hiddenMode = 0;
        EventTest::TearDown();
    }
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
    RecordingView* view = nullptr;
};
