// A new game of the sample set on the headless screen with the map view in place, for the
// dialogs of the command menu: the view records every message box it is asked for instead of
// showing it and where its lists stand, and keys reach the dialogs and lists from a script.
#pragma once

#include <cstdint>

#include "recordingview.h"
#include "strategy/sview.h"
#include "viewfixture.h"

// Scan codes of the arrow keys.
constexpr uint8_t kUpKey = 0x48, kDownKey = 0x50, kLeftKey = 0x4B, kRightKey = 0x4D;

class DialogTest : public MapViewTest<RecordingView> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MapViewTest::SetUp());
        view->update();
        SView::hiddenMode = 0;
    }
};
