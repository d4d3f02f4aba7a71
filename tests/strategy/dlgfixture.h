// A new game of the sample set on the headless screen with the map view in place, for the
// dialogs of the command menu: the view records every message box it is asked for instead of
// showing it, and keys reach the dialogs and lists from a script.
#pragma once

#include <string>
#include <vector>

#include "engine/listbox.h"
#include "strategy/sview.h"
#include "viewfixture.h"

// Scan codes of the arrow keys.
constexpr uint8_t kUpKey = 0x48, kDownKey = 0x50, kLeftKey = 0x4B, kRightKey = 0x4D;

class RecordingView : public SView {
public:
    using SView::SView;
    struct Box {
        short sentence;
        std::vector<int16_t> subs;
        short x, y, w, h, ticks;
    };
    std::vector<Box> boxes;
    void messageBox(short x, short y, short w, short h, short sentence, const int16_t* subs,
                    const int32_t*, short ticks) override
    {
        Box b{sentence, {}, x, y, w, h, ticks};
        for (int i = 0; subs && i < 5 && subs[i] != -1; ++i)
            b.subs.push_back(subs[i]);
        boxes.push_back(b);
    }
    // The list a command has open on the view, if any (one choice or several).
    const GWindow* shownList() const
    {
        return openList ? static_cast<const GWindow*>(openList) : openMultiList;
    }
    std::vector<short> sentences() const
    {
        std::vector<short> s;
        for (const Box& b : boxes)
            s.push_back(b.sentence);
        return s;
    }
};

class DialogTest : public MapViewTest<RecordingView> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MapViewTest::SetUp());
        view->update();
        SView::hiddenMode = 0;
    }
};
