// The game menu's dialogs as they go: each puts back the screen it covered, to the pixel,
// whatever its parts and the parts inside them kept.
#include "story/dialogs.h"

#include <gtest/gtest.h>

#include <functional>

#include "lib/gviewprt.h"
#include "story/argdlg.h"
#include "story/menudlg.h"
#include "story/putdlg.h"
#include "story/statdlg.h"
#include "story/traddlg.h"
#include "tests/support/golden.h"
#include "menu_fixture.h"

namespace {

using namespace story;

using DialogsTest = MenuFixture;

TEST_F(DialogsTest, EachDialogPutsBackTheScreenItCovered)
{
    for (GMovie& m : objects().movies)
        m.stop();
    holdItems({88, 1, 17, 80});
    const struct {
        const char* what;
        std::function<GDialog*()> make;
    } cases[] = {
        {"menu", [&] { return new PMenuDialog(231, 151, view_); }},
        {"status",
         [&] {
             PStatDialog* d = new PStatDialog(71, 6, view_);
             d->setRole(0, 1, 0, 0, 0);
             return d;
         }},
        {"arrangement",
         [&] {
             GDialog* d = new PArrangeDialog(100, 10, view_);
             frameDialog(d);
             return d;
         }},
        {"equipment",
         [&] {
             PEquipDialog* d = new PEquipDialog(0, 0, view_);
             d->setRole(0);
             return d;
         }},
        {"shop",
         [&] {
             PTradeDialog* d = new PTradeDialog(0, 0, view_);
             d->setShop(-1);
             return d;
         }},
    };
    for (const auto& c : cases) {
        for (short y = 0; y < 480; ++y)
            for (short x = 0; x < 640; ++x)
                GViewPort::putDot(x, y, uint8_t((x + y * 7) & 255));
        GDialog* d = c.make();
        runWith(d, "key Esc");
        d->destroy();
        int wrong = 0, left = 640, top = 480;
        for (short y = 0; y < 480; ++y)
            for (short x = 0; x < 640; ++x)
                if (pixel(x, y) != uint8_t((x + y * 7) & 255)) {
                    ++wrong;
                    left = std::min<int>(left, x);
                    top = std::min<int>(top, y);
                }
        EXPECT_EQ(wrong, 0) << c.what << " from " << left << ", " << top;
    }
}

}  // namespace

namespace {

TEST_F(DialogsTest, GoldenMenuAndArrangement)
{
    for (GMovie& m : objects().movies)
        m.stop();
    join(6);
    join(3);
    const struct {
        const char* name;
        std::function<GDialog*()> make;
        std::string keys;
    } cases[] = {
        {"menu.png", [&] { return new PMenuDialog(231, 151, view_); }, "key Left; wait 100"},
        {"arrange.png",
         [&] {
             GDialog* d = new PArrangeDialog(100, 10, view_);
             frameDialog(d);
             return d;
         },
         "key Down; key Enter; key Tab; wait 100"},
    };
    for (const auto& c : cases) {
        GViewPort::bar(0, 0, 639, 479, 0);
        GDialog* d = c.make();
        runWith(d, c.keys + "; dump " + (dir() / c.name).string() + "; key Esc");
        d->destroy();
        const Picture shot = readPng(dir() / c.name);
        if (const char* keep = std::getenv("HAL_UI_PREVIEW"))
            writePng(std::filesystem::path(keep) / c.name, shot);
        EXPECT_TRUE(matchesGoldenPicture(std::string("story/golden/") + c.name, shot)) << c.name;
    }
}

}  // namespace
