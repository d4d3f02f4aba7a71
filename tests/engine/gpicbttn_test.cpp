// Picture button: growing to its pictures, the picture of each state (normal, pressed by the
// mouse, disabled, an unknown status), the label drawn over it, refused picture sets.
#include "engine/gpicbttn.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

class PicButtonTest : public UiTest {
protected:
    std::vector<char> normal = solid(30, 30, 1), pressed = solid(30, 30, 2),
                      disabled = solid(30, 30, 3);
};

// A button whose status a test may set to anything.
class StatusButton : public GPicButton {
public:
    using GPicButton::GPicButton;
    // Lets a test set the protected status to any value, including 2, which no click produces, so
    // the drawing of an unknown status can be checked.
    void forceStatus(short s) { status = s; }
};

// The button starts at the 20 x 20 it was made with and grows only once a full set of pictures is
// accepted.
TEST_F(PicButtonTest, GrowsToItsLargestPictureAndNeverShrinks)
{
    auto* b = new GPicButton(10, 10, 20, 20, nullptr);
    EXPECT_EQ(b->getType(), 0);
    EXPECT_EQ(b->draw(), 0);  // no pictures yet
    std::vector<char> wide = solid(40, 12, 1);
    // A set with a null pressed picture is refused with 0: the size stays 20 wide and draw still
    // has nothing to draw.
    EXPECT_EQ(b->setPictures(normal.data(), nullptr, disabled.data()), 0);
    short w, h;
    b->size(&w, &h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(b->draw(), 0);

    // Width and height each take the largest among the three pictures: 40 from the 40 x 12
    // picture, 30 from the 30 x 30 ones.
    ASSERT_EQ(b->setPictures(normal.data(), wide.data(), disabled.data()), 1);
    b->size(&w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    std::vector<char> small = solid(10, 10, 1);
    // Smaller pictures are accepted, but the size keeps the 40 x 30 reached before.
    ASSERT_EQ(b->setPictures(small.data(), small.data(), small.data()), 1);
    b->size(&w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    b->destroy();
}

TEST_F(PicButtonTest, EachStateShowsItsPicture)
{
    GViewPort::bar(0, 0, 639, 479, 9);
    auto* b = new StatusButton(100, 100, 20, 20, nullptr);
    ASSERT_EQ(b->setPictures(normal.data(), pressed.data(), disabled.data()), 1);
    struct Case {
        const char* name;
        short status, valid;
        uint8_t colour;
    };
    // A button that is not valid shows the disabled picture (colour 3) whatever its status, and
    // status 2 draws no picture, so the background colour 9 stays.
    for (const Case& c : {Case{"up", 0, 1, 1}, Case{"down", 1, 1, 2}, Case{"disabled up", 0, 0, 3},
                          Case{"disabled down", 1, 0, 3}, Case{"status 2", 2, 1, 9}}) {
        SCOPED_TRACE(c.name);
        GViewPort::bar(0, 0, 639, 479, 9);
        b->forceStatus(c.status);
        b->setValid(c.valid);
        b->update();
        // The button's corner is at 100, 100, so 100..129 on each axis is exactly one 30 x 30
        // picture: 900 pixels of the expected colour.
        EXPECT_EQ(countColour(100, 100, 129, 129, c.colour), 900);
        // The first column past the picture keeps the background, so nothing is drawn beyond the
        // picture's width.
        EXPECT_EQ(pixel(130, 115), 9);
    }
    b->destroy();
}

TEST_F(PicButtonTest, TheLabelIsDrawnOverThePictureInTheTextColour)
{
    useText();
    auto* b = new StatusButton(100, 100, 20, 20, nullptr);
    std::vector<char> big = solid(80, 24, 1);
    ASSERT_EQ(b->setPictures(big.data(), big.data(), big.data()), 1);
    // The label sits 6 across and 4 down from the button's corner and is drawn in colour 77.
    b->setLabel(6, 4, textObj, 270, 77);
    b->forceStatus(2);  // no picture, the label alone
    GViewPort::bar(0, 0, 639, 479, 9);
    b->update();
    EXPECT_GT(countColour(106, 104, 153, 119, 77), 20);
    EXPECT_EQ(countColour(100, 100, 179, 123, 1), 0);
    // No label colour left of x 106 or above y 104: the label starts at its offset, not at the
    // button's corner.
    EXPECT_EQ(countColour(100, 100, 105, 123, 77) + countColour(100, 100, 179, 103, 77), 0);

    b->forceStatus(0);
    b->update();
    EXPECT_GT(countColour(106, 104, 153, 119, 77), 20);
    // The 80 x 24 picture has 1920 pixels; more than 1000 still of colour 1 shows the label is
    // drawn over the picture, not in place of it.
    EXPECT_GT(countColour(100, 100, 179, 123, 1), 1000);
    // A null text takes the label away: no pixel of colour 77 remains.
    b->setLabel(6, 4, nullptr, 270, 77);
    b->update();
    EXPECT_EQ(countColour(100, 100, 179, 123, 77), 0);
    b->destroy();
}

TEST_F(PicButtonTest, AClickShowsThePressedPictureUntilTheRelease)
{
    notifier().useMouse(1);
    auto* host = new GWindow(0, 0, 640, 480, nullptr);
    host->setType(0);
    auto* b = new GPicButton(300, 200, 20, 20, host);
    ASSERT_EQ(b->setPictures(normal.data(), pressed.data(), disabled.data()), 1);
    Probe probe;
    std::vector<uint8_t> seen;
    // Each callback samples a pixel inside the button, so the picture shown at click-down and at
    // click-up is recorded; the second callback ends the modal loop so the test can go on.
    probe.action = [&](const char* what) {
        seen.push_back(pixel(310, 210));
        if (std::string(what) == "second")
            host->endModal();
    };
    b->setClickDown(objMethod(&Probe::first), &probe);
    b->setClickUp(objMethod(&Probe::second), &probe);
    short mx, my;
    notifier().mouseAt(&mx, &my);
    // The mouse is moved to 315, 215, inside the button's 300..329 by 200..229 area, then pressed
    // and released.
    slowScript(mouseTo(mx, my, 315, 215) + "; press left; release left");
    host->modal();
    notifier().hideMouse();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"first", "second"}));
    // The pressed picture (colour 2) is shown while the mouse is down, and the normal one (colour
    // 1) is back by the release callback.
    EXPECT_EQ(seen, (std::vector<uint8_t>{2, 1}));
    EXPECT_EQ(b->getStatus(), 0);
    EXPECT_EQ(b->keepTrace(), 0);
    host->destroy();
}

}  // namespace
