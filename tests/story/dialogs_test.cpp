// The game menu's dialogs as they go: each puts back the screen it covered, to the pixel,
// whatever its parts and the parts inside them kept.
#include "story/dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/gdialog.h"
#include "lib/gviewprt.h"
#include "lib/rimage.h"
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

// A pattern fills the screen before each dialog, so every pixel has a value that depends on its
// place. After Esc and destroy, any pixel that differs is counted. The report gives the least
// column and the least row among the wrong pixels.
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
        // Pixel (x, y) holds (x + 7y) & 255; (10, 2), for instance, holds 24. Neighbours in a row
        // differ by 1 and rows by 7, so a saved block put back at a shifted place shows up as
        // wrong pixels.
        for (short y = 0; y < 480; ++y)
            for (short x = 0; x < 640; ++x)
                GViewPort::putDot(x, y, uint8_t((x + y * 7) & 255));
        GDialog* d = c.make();
        runWith(d, "key Esc");
        d->destroy();
        // left and top start past the screen's edges and stay 640 and 480 when nothing is wrong.
        // Otherwise each is a minimum taken on its own, so the two may come from different pixels.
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

// A list of sentences gives the index of the row chosen, or -1 when Esc cancels it; a list of
// one row is a list like any other.
TEST_F(DialogsTest, AChoiceListGivesTheRowChosenOrMinusOne)
{
    const int16_t sentences[3] = {290, 291, 292};
    const struct {
        const char* keys;
        // cursor is the row the list starts on. The case with cursor 2 shows that Enter alone
        // picks that starting row.
        short count, cursor, chosen;
    } cases[] = {
        {"key Esc", 3, 0, -1},
        {"key Enter", 3, 0, 0},
        {"key Down; key Enter", 3, 0, 1},
        {"key Enter", 3, 2, 2},
        {"key Esc", 1, 0, -1},
        {"key Enter", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + ", " + std::to_string(c.count) + " rows");
        // The keys are queued before chooseSentence runs, and it reads them while it waits for a
        // choice.
        slowScript(c.keys);
        EXPECT_EQ(chooseSentence(300, 300, sentences, c.count, 70, view_, nullptr, c.cursor),
                  c.chosen);
    }
}

// A framed window gets the six border pieces in the order of their file: top-left,
// top-right, bottom-right and bottom-left corner first. Each corner piece is recoloured for the
// test (the sample's four corners are one picture) and looked for at its corner.
TEST_F(DialogsTest, TheBorderPiecesGoToTheirCorners)
{
    RImage* p = borderPictures();
    // Reads the k-th little-endian 16-bit word of a picture as signed: word 0 is the width and
    // word 1 the height, with the pixels starting at byte 4. Bytes 0x20 0x00 give 32.
    auto dim = [](RImage& r, int k) {
        const char* b = r.gets();
        return int(int16_t(uint8_t(b[2 * k]) | uint8_t(b[2 * k + 1]) << 8));
    };
    std::vector<std::string> kept;
    for (int k = 0; k < 4; ++k) {
        const size_t n = size_t(dim(p[k], 0) * dim(p[k], 1));
        char* px = p[k].gets() + 4;
        kept.emplace_back(px, n);
        // Only non-zero pixels are recoloured, to 200 + k, so the four corners become
        // distinguishable and the zero pixels keep each piece's shape.
        for (size_t i = 0; i < n; ++i)
            if (px[i] != 0)
                px[i] = char(200 + k);
    }
    GViewPort::bar(0, 0, 639, 479, 0);
    GDialog* d = new GDialog(100, 100, 200, 120, view_, 1);
    frameDialog(d);
    d->update();
    // A 200 x 120 dialog at (100, 100) has its last column at 100 + 200 - 1 = 299 and its last row
    // at 219.
    const int left = 100, top = 100, right = 299, bottom = 219;
    for (int k = 0; k < 4; ++k) {
        const int w = dim(p[k], 0), h = dim(p[k], 1);
        // Pieces 0 and 3 sit at the left edge; pieces 1 and 2 end at the right edge. A piece 16
        // wide there starts at 299 - 16 + 1 = 284.
        const int x0 = k == 0 || k == 3 ? left : right - w + 1;
        const int y0 = k <= 1 ? top : bottom - h + 1;
        const std::string& shape = kept[size_t(k)];
        int drawn = 0, wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (shape[size_t(y * w + x)] != 0) {
                    ++drawn;
                    wrong += pixel(x0 + x, y0 + y) != 200 + k;
                }
        EXPECT_GT(drawn, 0) << "piece " << k;
        EXPECT_EQ(wrong, 0) << "piece " << k;
    }
    d->destroy();
    // The original pixels are copied back so the recoloured pieces do not reach later tests that
    // draw the same border pictures.
    for (int k = 0; k < 4; ++k)
        std::copy(kept[size_t(k)].begin(), kept[size_t(k)].end(), p[k].gets() + 4);
}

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
        // The dump is taken while the dialog is still open, after its keys and wait, and only then
        // does Esc close it.
        runWith(d, c.keys + "; dump " + (dir() / c.name).string() + "; key Esc");
        d->destroy();
        const Picture shot = readPng(dir() / c.name);
        // With HAL_UI_PREVIEW set to a directory, each shot is also written there under its own
        // name, whether or not it matches.
        if (const char* keep = std::getenv("HAL_UI_PREVIEW"))
            writePng(std::filesystem::path(keep) / c.name, shot);
        EXPECT_TRUE(matchesGoldenPicture(std::string("story/golden/") + c.name, shot)) << c.name;
    }
}

}  // namespace
