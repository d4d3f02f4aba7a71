// The party's order: moving members between the two lists by key, the order applied on Esc with
// each place keeping its cell, and Enter on the empty new-order list moving nobody.
#include "story/argdlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lib/gviewprt.h"
#include "lib/text.h"
#include "story/listbox.h"
#include "tests/support/tempdir.h"
#include "menu_fixture.h"

namespace {

using namespace story;

class ArrangeTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        makeParty();
    }
    // Roles 0, 3 and 5 on three cells in a row, so a place's cell tells which place it is.
    static void makeParty()
    {
        const short ids[3] = {0, 3, 5};
        GRole* party = partyRoles();
        for (short i = 0; i < kPartySlots; ++i) {
            ROLE_RECORD r = blankRoleRecord();
            r.id = i < 3 ? ids[i] : short(0);
            r.person = r.id;
            r.x = short(54 - i);
            r.y = 84;
            party[i].setup(i < 3 ? &r : nullptr, i < 3 ? currentPeople : nullptr);
        }
        pdataObj().compactParty();
    }
    std::vector<short> arranged(const std::string& keys)
    {
        PArrangeDialog* d = new PArrangeDialog(100, 10, view_);
        frameDialog(d);
        runWith(d, keys);
        d->destroy();
        return partyIds();
    }
};

TEST_F(ArrangeTest, EscAppliesTheNewOrderFirstAndTheRestAfter)
{
    struct Case {
        const char* what;
        std::string keys;
        std::vector<short> order;
    } cases[] = {
        {"nothing moved", "key Esc", {0, 3, 5}},
        {"the third member leads", "key Down; key Down; key Enter; key Esc", {5, 0, 3}},
        // A move leaves the cursor on the row it emptied: Enter there moves nobody, and Down
        // finds no member below it.
        {"a second Enter on the emptied row",
         "key Down; key Down; key Enter; key Enter; key Esc",
         {5, 0, 3}},
        {"and Down from it",
         "key Down; key Down; key Enter; key Down; key Enter; key Enter; key Esc",
         {5, 0, 3}},
        {"the same in the new order",
         "key Enter; key Enter; key Tab; key Down; key Enter; key Enter; key Esc",
         {0, 5, 3}},
        {"all three in reverse",
         "key Down; key Down; key Enter; key Up; key Enter; key Up; key Enter; key Esc",
         {5, 3, 0}},
        {"moved back to the end of the left list",
         "key Enter; key Tab; key Enter; key Esc",
         {3, 5, 0}},
        {"Tab twice comes back to the left list",
         "key Down; key Tab; key Tab; key Enter; key Esc",
         {3, 0, 5}},
        {"the focus by Right and Left",
         "key Enter; key Right; key Enter; key Left; key Down; key Enter; key Esc",
         {5, 3, 0}},
    };
    for (const Case& c : cases) {
        makeParty();
        EXPECT_EQ(arranged(c.keys), c.order) << c.what;
    }
}

TEST_F(ArrangeTest, EachPlaceKeepsItsCellAndTheViewHoldsTheNewParty)
{
    arranged("key Down; key Down; key Enter; key Esc");
    EXPECT_EQ(partyRoles()[0].getId(), 5);
    EXPECT_EQ(partyRoles()[0].getX(), 54);
    EXPECT_EQ(partyRoles()[1].getX(), 53);
    EXPECT_EQ(partyRoles()[2].getX(), 52);
    for (short i = 0; i < 3; ++i)
        EXPECT_EQ(view_->getPartyRole(i), &partyRoles()[i]);
}

TEST_F(ArrangeTest, AHiddenMemberStaysHiddenInHisNewPlace)
{
    // Departs on purpose: set up again in his new place, a member would be shown; one the map
    // hides (the big map is crossed hidden) stays hidden, and so do only those.
    partyRoles()[1].setState(0);  // role 3
    EXPECT_EQ(arranged("key Down; key Enter; key Esc"), (std::vector<short>{3, 0, 5}));
    EXPECT_EQ(partyRoles()[0].getState(), 0);
    EXPECT_EQ(partyRoles()[1].getState(), 1);
    EXPECT_EQ(partyRoles()[2].getState(), 1);
}

// The dialog is 300 x 350 and keeps the screen under it. It shows sentence 302 at (20, 12),
// 303 at (20, 32) and 304 at (150, 32) of itself in colour 255, ten glyphs a line: its ink
// there is where the renderer puts those sentences.
TEST_F(ArrangeTest, TheDialogShowsItsCaptionsAndPutsTheScreenBack)
{
    const auto screen = [] {
        const auto& v = pc::card().vram;
        return std::vector<uint8_t>(v.begin(), v.begin() + 640 * 480);
    };
    const std::vector<uint8_t> before = screen();
    PArrangeDialog* d = new PArrangeDialog(100, 10, view_);
    frameDialog(d);
    short w = 0, h = 0;
    d->size(&w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 350);
    d->update();
    const std::vector<uint8_t> drawn = screen();

    const struct {
        short x, y, sentence;
        int x2;  // the last column of its place
    } captions[] = {{20, 12, 302, 290}, {20, 32, 303, 149}, {150, 32, 304, 290}};
    for (const auto& c : captions) {
        SCOPED_TRACE(c.sentence);
        GViewPort::bar(0, 0, 639, 479, 0);
        textObj->show_sentence(short(100 + c.x), short(10 + c.y), c.sentence, char(255), 10);
        int ink = 0, wrong = 0;
        for (int y = 10 + c.y; y < 10 + c.y + 16; ++y)
            for (int x = 100 + c.x - 1; x <= 100 + c.x2; ++x) {
                ink += pixel(x, y) == 255;
                wrong += (pixel(x, y) == 255) != (drawn[size_t(y) * 640 + x] == 255);
            }
        EXPECT_GT(ink, 20);
        EXPECT_EQ(wrong, 0);
    }
    std::copy(drawn.begin(), drawn.end(), pc::card().vram.begin());
    runWith(d, "key Esc");
    d->destroy();
    EXPECT_TRUE(screen() == before);
}

// Each caption is drawn ten glyphs a line. On fonts made here, where sentence 303 has twelve
// solid glyphs of 16 x 15 and every other sentence none, its first line at (20, 32) of the
// dialog holds ten of them (x 20..179, 10 x 16 x 15 pixels of colour 255) and nothing at the
// eleventh glyph's place (x 180..195).
TEST_F(ArrangeTest, ACaptionHasTenGlyphsALine)
{
    TempDir fonts("argdlg_fonts");
    auto add16 = [](std::string& s, int v) { s += char(v & 0xFF), s += char(v >> 8); };
    std::string len(305, '\0'), ndx, pat(11 * 30, '\0'), no(240, char(0xFF));
    len[303] = 12;
    for (int i = 0; i < 12; ++i)
        add16(ndx, 10);
    std::fill(pat.begin() + 10 * 30, pat.end(), char(0xFF));  // glyph 10: all 16 x 15 set
    fonts.write("chinese.len", len);
    fonts.write("chinese.ndx", ndx);
    fonts.write("chinese.pat", pat);
    fonts.write("no.pat", no);
    TEXT* const kept = textObj;
    const std::string dataDir = pc::settings().dataDir;
    pc::settings().dataDir = fonts.path().string();
    textObj = new TEXT(3000, 255);
    pc::settings().dataDir = dataDir;

    GViewPort::bar(0, 0, 639, 479, 0);
    PArrangeDialog* d = new PArrangeDialog(100, 10, view_);
    frameDialog(d);
    d->update();
    auto ink = [](int x1, int x2) {
        int n = 0;
        for (int y = 10 + 32; y < 10 + 32 + 15; ++y)
            for (int x = x1; x <= x2; ++x)
                n += pixel(x, y) == 255;
        return n;
    };
    EXPECT_EQ(ink(100 + 20, 100 + 179), 10 * 16 * 15);
    EXPECT_EQ(ink(100 + 180, 100 + 195), 0);
    runWith(d, "key Esc");
    d->destroy();
    delete textObj;
    textObj = kept;
}

TEST_F(ArrangeTest, EnterOnTheEmptyNewOrderMovesNobody)
{
    PArrangeDialog* d = new PArrangeDialog(100, 10, view_);
    EXPECT_EQ(d->count(0), 3);
    EXPECT_EQ(d->count(1), 0);  // the new order starts empty, whatever the party's size
    runWith(d, "key Tab; key Enter; key Enter; key Down; key Enter; key Esc");
    EXPECT_EQ(d->count(0), 3);
    EXPECT_EQ(d->count(1), 0);
    EXPECT_EQ(d->focused(), 1);
    d->destroy();
    EXPECT_EQ(partyIds(), (std::vector<short>{0, 3, 5}));
}

}  // namespace
