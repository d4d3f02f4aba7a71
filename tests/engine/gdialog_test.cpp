// Dialog: the screen under it put back exactly (or left alone without save-under), Esc, Cancel
// and OK with their callbacks and virtual overrides, Apply and the button layout, the picture
// and the message lines, dragging with and without a kept screen and after a resize.
#include "engine/gdialog.h"

#include <gtest/gtest.h>

#include <string>

#include "ui_fixture.h"

namespace {

class DialogTest : public UiTest {
protected:
    // Script steps that click the middle of window w with the mouse.
    static std::string clickOn(GWindow* w)
    {
        short x1, y1, x2, y2, mx, my;
        w->absBoundry(&x1, &y1, &x2, &y2);
        notifier().mouseAt(&mx, &my);
        return mouseTo(mx, my, (x1 + x2) / 2, (y1 + y2) / 2) + "; press left; release left";
    }
    static std::string dragBy(int fromX, int fromY, int dx, int dy)
    {
        short mx, my;
        notifier().mouseAt(&mx, &my);
        return mouseTo(mx, my, fromX, fromY) + "; press left; mouse " + std::to_string(dx / 2) +
               " " + std::to_string(dy / 2) + "; mouse " + std::to_string(dx - dx / 2) + " " +
               std::to_string(dy - dy / 2) + "; release left";
    }
    static void position(GWindow* w, short* x, short* y)
    {
        short x2, y2;
        w->absBoundry(x, y, &x2, &y2);
    }
};

// A dialog whose overrides log that the buttons reached them.
class LoggingDialog : public GDialog {
public:
    using GDialog::GDialog;
    std::vector<std::string> calls;
    short ok() override
    {
        calls.push_back("ok");
        return GDialog::ok();
    }
    short cancel() override
    {
        calls.push_back("cancel");
        return GDialog::cancel();
    }
};

TEST_F(DialogTest, TheScreenUnderASavingDialogComesBackExactly)
{
    struct Case {
        const char* name;
        short x, y, w, h;
        bool titled, withParent;
    };
    for (const Case& c : {Case{"titled", 200, 150, 240, 160, true, false},
                          Case{"untitled in a parent", 20, 30, 150, 100, false, true},
                          Case{"past the screen's corner", 560, 400, 200, 150, true, false}}) {
        SCOPED_TRACE(c.name);
        paintSample();
        const std::vector<uint8_t> before = screenCopy();
        GWindow* parent = c.withParent ? new GWindow(50, 50, 300, 300, nullptr) : nullptr;
        GDialog* d = c.titled ? new GDialog(c.x, c.y, c.w, c.h, "Title", "Message", parent, 1)
                              : new GDialog(c.x, c.y, c.w, c.h, parent, 1);
        script("key Esc");
        d->modal();
        EXPECT_GT(differences(before, screenCopy(), 0, 0, 639, 479), 1000);
        d->destroy();
        EXPECT_EQ(screenCopy(), before);
        if (parent)
            parent->destroy();
    }
}

// The children are taken down before the dialog puts its screen back, unlike the plain order
// (the screen first, the children after it), under which the children's screens, grabbed over
// the dialog, would come back over the restored screen.
TEST_F(DialogTest, ADialogTakenDownWithItsSavingChildrenPutsBackTheScreenExactly)
{
    paintSample();
    const std::vector<uint8_t> before = screenCopy();
    GDialog* d = new GDialog(100, 100, 300, 200, "Title", "Message", nullptr, 1);
    GDialog* inner = new GDialog(20, 40, 150, 100, d, 1);
    new GDialog(10, 10, 60, 40, inner, 1);
    new GDialog(180, 40, 100, 60, d, 1);
    script("key Esc");
    d->modal();
    EXPECT_GT(differences(before, screenCopy(), 0, 0, 639, 479), 1000);
    d->destroy();
    EXPECT_EQ(differences(before, screenCopy(), 0, 0, 639, 479), 0);
}

TEST_F(DialogTest, WithoutSaveUnderTheDialogStaysOnTheScreen)
{
    for (bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "made without");
        paintSample();
        GDialog* d = new GDialog(100, 100, 200, 120, "Title", "Message", nullptr, dropped ? 1 : 0);
        if (dropped)
            d->dropBackground();
        EXPECT_EQ(d->getSaveUnder(), 0);
        script("key Esc");
        d->modal();
        const std::vector<uint8_t> shown = screenCopy();
        d->restoreBackground();
        d->destroy();
        EXPECT_EQ(screenCopy(), shown);
    }
}

TEST_F(DialogTest, OnlyTheOkButtonRunsTheOkCallback)
{
    notifier().useMouse(1);
    struct Case {
        const char* name;
        int button;  // 0 none (Esc), 1 OK, 2 Cancel
        std::vector<std::string> overrides;
        size_t okCalls;
    };
    for (const Case& c :
         {Case{"Esc", 0, {}, 0}, Case{"OK", 1, {"ok"}, 1}, Case{"Cancel", 2, {"cancel"}, 0}}) {
        SCOPED_TRACE(c.name);
        Probe probe;
        auto* d = new LoggingDialog(100, 100, 200, 120, "Title", "Message", nullptr, 1);
        d->setOnOk(objMethod(&Probe::first), &probe);
        if (c.button == 0)
            script("key Esc");
        else
            slowScript(clickOn(c.button == 1 ? d->getOkButton() : d->getCancelButton()));
        d->modal();  // a loop that did not end would end the test program
        EXPECT_EQ(d->calls, c.overrides);
        EXPECT_EQ(probe.calls.size(), c.okCalls);
        d->destroy();
    }
}

TEST_F(DialogTest, ApplyRunsItsCallbackAndLaysOutOnlyTheButtonsThatExist)
{
    notifier().useMouse(1);
    auto* d = new GDialog(100, 100, 300, 120, "Title", "Message", nullptr, 1);
    short x1, y1, x2, y2;
    // OK and Cancel: s = (300 - 30 - 62) / 3 = 69; buttons 15 high, 10 above the bottom.
    d->getOkButton()->boundry(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 69);
    EXPECT_EQ(y1, 120 - 15 - 10);
    d->getCancelButton()->boundry(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 2 * 69 + 30);

    Probe probe;
    d->setOnOk(objMethod(&Probe::first), &probe);
    d->setOnApply(objMethod(&Probe::second), &probe);
    // A second call changes the callback only, unlike the plain rule, which would make a
    // second Apply button on top of the first.
    d->setOnApply(objMethod(&Probe::second), &probe);
    EXPECT_EQ(d->getChildNum(), 3);
    // s = (300 - 30 - 54 - 62) / 4 = 38.
    d->getOkButton()->boundry(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 38);
    d->getApplyButton()->boundry(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 2 * 38 + 30);
    EXPECT_EQ(y1, 95);
    d->getCancelButton()->boundry(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 3 * 38 + 30 + 54);

    // Apply keeps the dialog open; Esc ends it without OK.
    slowScript(clickOn(d->getApplyButton()) + "; key Esc");
    d->modal();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"second"}));
    d->destroy();

    // An untitled dialog has only the Apply button, centred.
    auto* u = new GDialog(0, 0, 200, 100, nullptr, 0);
    u->setOnApply(objMethod(&Probe::second), &probe);
    EXPECT_EQ(u->getOkButton(), nullptr);
    EXPECT_EQ(u->getCancelButton(), nullptr);
    EXPECT_EQ(u->getChildNum(), 1);
    u->getApplyButton()->boundry(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, (200 - 54) / 2);
    EXPECT_EQ(y1, 100 - 15 - 10);
    u->destroy();
}

TEST_F(DialogTest, ThePictureIsACopyCutToItsOwnSizeAndToTheWindow)
{
    GViewPort::bar(0, 0, 639, 479, 9);
    auto* d = new GDialog(100, 100, 120, 80, nullptr, 0);  // 100..219 x 100..179
    d->setType(1);
    d->setBaseColor(20);
    std::vector<char> img =
        picture(30, 20, [](int x, int y) { return uint8_t(x == 0 ? 0 : 40 + (x + y) % 10); });
    EXPECT_EQ(d->setPicture(10, 10, 50, 50, nullptr, 0), 0);
    ASSERT_EQ(d->setPicture(10, 10, 50, 50, img.data(), 0), 1);
    img[4 + 5] = char(99);  // the dialog drew from its own copy
    d->update();
    EXPECT_EQ(pixel(110, 110), 0);  // opaque: colour 0 drawn
    EXPECT_EQ(pixel(115, 112), 40 + (5 + 2) % 10);
    EXPECT_EQ(pixel(139, 129), 40 + (29 + 19) % 10);
    // Only the picture's own 30 x 20, framed in 248 (the window has a type).
    EXPECT_EQ(pixel(140, 115), 248);
    EXPECT_EQ(pixel(120, 130), 248);
    EXPECT_EQ(pixel(141, 115), 20);
    EXPECT_EQ(pixel(120, 131), 20);

    // Transparent, and passing the window's right and bottom edges.
    ASSERT_EQ(d->setPicture(100, 70, 30, 20, img.data(), 1), 1);
    d->update();
    EXPECT_EQ(pixel(200, 175), 20);  // colour 0 lets the background through
    EXPECT_EQ(pixel(219, 179), 40 + (19 + 9) % 10);
    EXPECT_EQ(pixel(220, 175), 9);
    EXPECT_EQ(pixel(205, 180), 9);
    d->destroy();
}

TEST_F(DialogTest, AMessageOfThreeLinesTakesThreeRows)
{
    GViewPort::bar(0, 0, 639, 479, 9);
    auto* d = new GDialog(100, 100, 300, 200, "Title", "one\ntwo\nthree", nullptr, 0);
    d->update();
    // messageX 12, messageY 8 + 20; rows 8 + 4 apart.
    const int left = 112, top = 128;
    for (int i = 0; i < 3; ++i) {
        const int y = top + 12 * i;
        EXPECT_GT(countColour(left, y, left + 39, y + 7, 248), 5) << "line " << i;
        EXPECT_EQ(countColour(left, y + 8, left + 39, y + 11, 248), 0) << "gap after line " << i;
    }
    EXPECT_EQ(countColour(left, top + 36, left + 39, top + 60, 248), 0);
    d->destroy();
}

TEST_F(DialogTest, ADragMovesTheDialogAndKeepsTheScreenUnderItsNewPlace)
{
    notifier().useMouse(1);
    paintSample();
    const std::vector<uint8_t> sample = screenCopy();
    auto* d = new GDialog(100, 100, 120, 80, nullptr, 1);

    // A press on the edge pixel starts no drag.
    slowScript(dragBy(100, 130, 40, 40) + "; key Esc");
    d->modal();
    short x, y;
    position(d, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);

    slowScript(dragBy(150, 130, 200, 150) + "; key Esc");
    d->modal();
    notifier().hideMouse();
    position(d, &x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 250);
    EXPECT_EQ(d->isDragging(), 0);
    EXPECT_EQ(differences(sample, screenCopy(), 100, 100, 219, 179), 0);  // the old place
    EXPECT_GT(differences(sample, screenCopy(), 300, 250, 419, 329), 1000);
    d->destroy();
    EXPECT_EQ(screenCopy(), sample);
}

TEST_F(DialogTest, DialogsWithoutAKeptScreenCanBeDragged)
{
    notifier().useMouse(1);
    for (bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "made without");
        paintSample();
        auto* d = new GDialog(100, 100, 120, 80, nullptr, dropped ? 1 : 0);
        if (dropped)
            d->dropBackground();
        slowScript(dragBy(150, 130, 60, 40) + "; key Esc");
        d->modal();
        notifier().hideMouse();
        short x, y;
        position(d, &x, &y);
        EXPECT_EQ(x, 160);
        EXPECT_EQ(y, 140);
        d->destroy();
    }
}

TEST_F(DialogTest, AResizedDialogKeepsTheWholeScreenUnderItsNewPlace)
{
    notifier().useMouse(1);
    paintSample();
    const std::vector<uint8_t> sample = screenCopy();
    auto* d = new GDialog(0, 0, 50, 50, nullptr, 1);
    d->resize(300, 200);  // the kept screen is still the small one
    slowScript(dragBy(20, 20, 320, 260) + "; key Esc");
    d->modal();
    notifier().hideMouse();
    d->destroy();
    // Its new place was grabbed whole, so it comes back whole.
    EXPECT_EQ(differences(sample, screenCopy(), 320, 260, 619, 459), 0);
}

}  // namespace
