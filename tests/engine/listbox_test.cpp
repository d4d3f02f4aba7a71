// List box: paging and cursor moves by scripted keys, empty cells out of reach, multiple
// choice with its maximum, disabled items, Esc rules and freezing, the cursor colours, numbers
// and inserts, the screen under the cursor and under the list put back exactly (also after
// refills), and a screen of a dialog and a list over the sample picture (HAL_UI_PREVIEW=f.png
// writes it for the eye).
#include "engine/listbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>

#include "engine/gborder.h"
#include "list_cells.h"
#include "ui_fixture.h"

namespace {

class ListTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        useText();
    }
};

// Watches a list: logs its callbacks with the state they see, ends the loop on a choice.
class ListWatch : public TheObj {
public:
    explicit ListWatch(GListBox* l, bool endOnChoose = true) : list(l), end(endOnChoose)
    {
        list->setOnChoose(objMethod(&ListWatch::chose), this);
        list->setOnMove(objMethod(&ListWatch::moved), this);
    }
    short chose()
    {
        const short item = list->getChoiceItem();
        log.push_back("choose " + std::to_string(list->getChoice()) + " item " +
                      std::to_string(item));
        if (end)
            list->endModal();
        return 1;
    }
    short moved()
    {
        short c, r;
        list->getCursor(&c, &r);
        log.push_back("move page " + std::to_string(list->getPage()) + " at " + std::to_string(c) +
                      "," + std::to_string(r));
        return 1;
    }
    GListBox* list;
    bool end;
    std::vector<std::string> log;
};
using Log = std::vector<std::string>;

using list_cells::Cell;
using list_cells::cell;
using list_cells::sentences;

TEST_F(ListTest, TenItemsOnAFourByTwoPage)
{
    const std::vector<short> cities = sentences(270, 10);
    auto* list = new GListBox(100, 50, nullptr);
    ASSERT_EQ(list->setItems(4, 2, 100, 18, cities.data(), 10, 1), 1);
    EXPECT_EQ(list->getPages(), 2);
    EXPECT_EQ(list->rows(), 4);
    EXPECT_EQ(list->cols(), 2);
    ListWatch watch(list);
    script("key PgDn; key Right; key Down; key Right; key PgDn; key Up; key Down; key Enter");
    list->modal();
    // Down into the empty rows, Right past the last column and PgDn on the last page do
    // nothing and call nobody.
    EXPECT_EQ(watch.log, (Log{"move page 1 at 0,0", "move page 1 at 1,0", "move page 0 at 1,3",
                              "move page 1 at 1,0", "choose 9 item 279"}));
    // Enter in a list of one choice marks nothing as chosen.
    EXPECT_EQ(list->countChoices(), 0);

    // Page 1 shows items 8 and 9 in its first row, the rest is empty.
    for (int c = 0; c < 2; ++c) {
        const Cell t = cell(100, 50, 100, 18, c, 0);
        EXPECT_GT(countColour(t.x1, t.y1, t.x2, t.y2, 255), 20) << c;
    }
    const Cell first = cell(100, 50, 100, 18, 0, 1), last = cell(100, 50, 100, 18, 1, 3);
    EXPECT_EQ(countColour(first.x1, first.y1, last.x2, last.y2, 255), 0);
    // The cursor box around cell (1, 0): from (x + 10 + 100 - 1, y + 10) to (+ 100 + 3, + 18).
    EXPECT_EQ(pixel(209, 60), 213);
    EXPECT_EQ(pixel(312, 78), 213);
    EXPECT_EQ(pixel(108, 60), 252);  // no box left at (0, 0)
    list->destroy();
}

// Down in the last row of a page goes to row 0 of the next page in the same column, also where
// a short last page has no item under it: Enter there chooses nothing, and Left reaches the item.
TEST_F(ListTest, DownOntoAShortLastPageKeepsTheColumn)
{
    const std::vector<short> cities = sentences(270, 9);
    auto* list = new GListBox(100, 50, nullptr);
    ASSERT_EQ(list->setItems(4, 2, 100, 18, cities.data(), 9, 1), 1);
    EXPECT_EQ(list->setCursor(1, 3), 7);
    EXPECT_EQ(list->setCursor(2, 0), -1);
    ListWatch watch(list);
    script("key Down; key Enter");
    list->modal();
    EXPECT_EQ(watch.log, (Log{"move page 1 at 1,0", "choose -1 item -1"}));
    // The cursor box around cell (1, 0): from (100 + 10 + 100 - 1, 50 + 10) to (+ 100 + 3, + 18).
    EXPECT_EQ(pixel(209, 60), 213);
    EXPECT_EQ(pixel(312, 78), 213);
    EXPECT_EQ(pixel(108, 60), 252);  // none at (0, 0)
    watch.log.clear();
    script("key Left; key Enter");
    list->modal();
    EXPECT_EQ(watch.log, (Log{"move page 1 at 0,0", "choose 8 item 278"}));
    list->destroy();
}

// On the last page of numbers the cursor goes only onto the numbers shown: 5 numbers in a 2 x 2
// grid leave page 1 one number, at (0, 0). The cells past it hold no -1, but their items (5 and
// 6) are past the count.
TEST_F(ListTest, OnTheLastPageOfNumbersTheCursorStaysOnTheNumbersShown)
{
    const int32_t values[5] = {5, 40, 123, 60, 7};
    auto* list = new GListBox(100, 50, nullptr);
    ASSERT_EQ(list->setNumbers(2, 2, 60, 18, values, 5, 1), 1);
    ASSERT_EQ(list->setCursor(1, 1), 3);
    ListWatch watch(list);
    script("key Down; key Left; key Right; key Down; key Enter");
    list->modal();
    EXPECT_EQ(watch.log, (Log{"move page 1 at 1,0", "move page 1 at 0,0", "choose 4 item -1"}));
    ASSERT_EQ(list->setCursor(0, 0), 0);
    watch.log.clear();
    script("key PgUp; key PgDn; key Right; key Down; key Enter");
    list->modal();
    EXPECT_EQ(watch.log, (Log{"move page 0 at 0,0", "move page 1 at 0,0", "choose 4 item -1"}));
    list->destroy();
}

TEST_F(ListTest, MultipleChoiceStopsAtItsMaximumAndCountsAllPages)
{
    const std::vector<short> cities = sentences(270, 6);
    auto* list = new GListBox(100, 50, nullptr);
    ASSERT_EQ(list->setItems(3, 1, 100, 18, cities.data(), 6, 1), 1);
    list->setMultiSelect(200);
    list->setMaxChoices(2);
    list->setCancellable(0);  // multiple choice takes Esc all the same
    ListWatch watch(list, false);
    script(
        "key Enter; key Down; key Enter; key Down; key Enter; key Up; key Enter; key PgDn; key "
        "Enter; key Esc");
    list->modal();
    std::vector<short> chosen(6, -1);
    ASSERT_EQ(list->getChoices(chosen.data()), 2);
    EXPECT_EQ(chosen[0], 0);
    EXPECT_EQ(chosen[1], 3);
    EXPECT_EQ(list->countChoices(), 2);
    EXPECT_EQ(list->isCancelled(), 1);
    EXPECT_EQ(list->getChoice(), -1);
    // Page 1: the chosen item in the chosen colour, the others in white.
    const Cell top = cell(100, 50, 100, 18, 0, 0), next = cell(100, 50, 100, 18, 0, 1);
    EXPECT_GT(countColour(top.x1, top.y1, top.x2, top.y2, 200), 20);
    EXPECT_EQ(countColour(top.x1, top.y1, top.x2, top.y2, 255), 0);
    EXPECT_EQ(countColour(next.x1, next.y1, next.x2, next.y2, 200), 0);
    list->destroy();
}

TEST_F(ListTest, ADisabledItemCanBeEnteredButGivesNoChoice)
{
    const std::vector<short> cities = sentences(270, 3);
    const short flags[3] = {1, 0, 1};
    auto* list = new GListBox(100, 50, nullptr);
    ASSERT_EQ(list->setItems(3, 1, 100, 18, cities.data(), 3, 1), 1);
    list->setEnabled(flags);
    ListWatch watch(list);
    script("key Down; key Enter");
    list->modal();
    EXPECT_EQ(watch.log, (Log{"move page 0 at 0,1", "choose -1 item -1"}));
    const Cell enabled = cell(100, 50, 100, 18, 0, 0), disabled = cell(100, 50, 100, 18, 0, 1);
    EXPECT_GT(countColour(disabled.x1, disabled.y1, disabled.x2, disabled.y2, 103), 20);
    EXPECT_EQ(countColour(disabled.x1, disabled.y1, disabled.x2, disabled.y2, 255), 0);
    EXPECT_EQ(countColour(enabled.x1, enabled.y1, enabled.x2, enabled.y2, 103), 0);
    list->destroy();
}

TEST_F(ListTest, EscCancelsOnlyACancellableOrFrozenList)
{
    struct Case {
        const char* name;
        int setup;  // 0 default, 1 not cancellable, 2 not cancellable then frozen
        const char* keys;
        Log log;
        short cancelled;
    };
    for (const Case& c :
         {Case{"default", 0, "key Esc", {}, 1},
          Case{"not cancellable", 1, "key Esc; key Enter", {"choose 0 item 270"}, 0},
          Case{"frozen", 2, "key Down; key Enter; key Esc", {}, 1}}) {
        SCOPED_TRACE(c.name);
        const std::vector<short> cities = sentences(270, 3);
        auto* list = new GListBox(100, 50, nullptr);
        ASSERT_EQ(list->setItems(3, 1, 100, 18, cities.data(), 3, 1), 1);
        if (c.setup >= 1) {
            EXPECT_EQ(list->setCancellable(0), 0);
        }
        if (c.setup == 2) {
            list->freeze(1);
            EXPECT_EQ(list->setCancellable(0), 1);  // ignored while frozen
        }
        ListWatch watch(list);
        script(c.keys);
        list->modal();
        EXPECT_EQ(watch.log, c.log);
        EXPECT_EQ(list->isCancelled(), c.cancelled);
        if (c.cancelled) {
            EXPECT_EQ(list->getChoice(), -1);
            EXPECT_EQ(list->getChoiceItem(), -1);
        }
        // A frozen list shows no cursor.
        EXPECT_EQ(countColour(100, 50, 223, 123, 213) == 0, c.setup == 2);
        // Every key is taken, Esc and the keys a frozen list ignores alike.
        EXPECT_EQ(list->key(80, 0), 1);
        EXPECT_EQ(list->key(1, 27), 1);
        list->destroy();
    }
}

TEST_F(ListTest, AnInvalidListDrawsItsCursorInColour51)
{
    const std::vector<short> cities = sentences(270, 3);
    auto* list = new GListBox(100, 50, nullptr);
    ASSERT_EQ(list->setItems(3, 1, 100, 18, cities.data(), 3, 1), 1);
    list->update();
    EXPECT_EQ(pixel(109, 60), 213);
    list->setValid(0);
    list->update();
    EXPECT_EQ(pixel(109, 60), 51);
    EXPECT_EQ(countColour(100, 50, 223, 123, 213), 0);
    list->destroy();
}

TEST_F(ListTest, NumbersAreDrawnWhenNotNegativeAndEmptyCellsStayOutOfReach)
{
    const int32_t values[5] = {5, 40, 123, -1, 7};
    auto* list = new GListBox(100, 50, nullptr);
    ASSERT_EQ(list->setNumbers(2, 2, 60, 18, values, 5, 1), 1);
    list->update();
    const Cell five = cell(100, 50, 60, 18, 0, 0), none = cell(100, 50, 60, 18, 1, 1);
    EXPECT_GT(countColour(five.x1, five.y1, five.x2, five.y2, 255), 5);
    EXPECT_EQ(countColour(none.x1, none.y1, none.x2, none.y2, 255), 0);
    ListWatch watch(list);
    // (1, 1) holds -1; on page 1 only (0, 0) holds an item.
    script("key Down; key Right; key Down; key Right; key Enter");
    list->modal();
    EXPECT_EQ(watch.log, (Log{"move page 0 at 0,1", "move page 1 at 0,0", "choose 4 item -1"}));
    list->destroy();
}

TEST_F(ListTest, AnInsertIsDrawnIntoItsSentenceInTheInsertColour)
{
    const short item[1] = {660};  // a template with one sentence insert ("found {s}!")
    const short insert[1] = {2};
    for (bool withInsert : {false, true}) {
        SCOPED_TRACE(withInsert ? "insert" : "none");
        auto* list = new GListBox(20, 20, nullptr);
        ASSERT_EQ(list->setItems(1, 1, 300, 18, item, 1, 1), 1);
        if (withInsert)
            list->setInserts(insert);
        list->update();
        const Cell t = cell(20, 20, 300, 18, 0, 0);
        EXPECT_EQ(countColour(t.x1, t.y1, t.x2, t.y2, 213) > 20, withInsert);
        EXPECT_GT(countColour(t.x1, t.y1, t.x2, t.y2, 255), 20);
        list->destroy();
    }
}

TEST_F(ListTest, TheCursorPutsBackWhatWasUnderItAlsoAfterRefills)
{
    const std::vector<short> cities = sentences(270, 8);
    struct Fill {
        short rows, w, h, resize;
    };
    struct Case {
        const char* name;
        std::vector<Fill> fills;
    };
    for (const Case& c :
         {Case{"plain", {{3, 100, 18, 1}}}, Case{"never resized", {{3, 100, 18, 0}}},
          Case{"refilled with larger cells", {{3, 20, 10, 1}, {3, 100, 18, 0}}}}) {
        SCOPED_TRACE(c.name);
        paintSample();
        const std::vector<uint8_t> sample = screenCopy();
        auto* list = new GListBox(150, 120, nullptr);
        for (const Fill& f : c.fills)
            ASSERT_EQ(list->setItems(f.rows, 1, f.w, f.h, cities.data(), 8, f.resize), 1);
        list->update();
        const std::vector<uint8_t> drawn = screenCopy();
        ListWatch watch(list);
        script("key Down; key Down; key Up; key Up; key Enter");
        list->modal();
        EXPECT_EQ(watch.log.size(), 5u);
        EXPECT_EQ(screenCopy(), drawn);
        list->destroy();
        EXPECT_EQ(screenCopy(), sample);
    }
}

// The screen under the box goes back where it was grabbed: a cursor moved by setCursor while
// the box is shown (here from the move callback) leaves no box behind at the next move.
TEST_F(ListTest, ACursorMovedWithoutARedrawLeavesNoBoxBehind)
{
    struct Jump : TheObj {
        GListBox* list = nullptr;
        int moves = 0;
        short moved() { return ++moves == 1 ? list->setCursor(0, 3) : 1; }
    } jump;
    const std::vector<short> cities = sentences(270, 8);
    paintSample();
    auto* list = new GListBox(150, 120, nullptr);
    ASSERT_EQ(list->setItems(4, 1, 100, 18, cities.data(), 8, 1), 1);
    auto boxPixels = [] {
        return countColour(150, 120, 150 + 124 - 1, 120 + 4 * 18 + 24 - 1, 213);
    };
    list->update();
    const int oneBox = boxPixels();
    ASSERT_GT(oneBox, 0);
    jump.list = list;
    list->setOnMove(objMethod(&Jump::moved), &jump);
    script("key Down; key Up; key Esc");
    list->modal();
    short col, row;
    list->getCursor(&col, &row);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(boxPixels(), oneBox);
    list->destroy();
}

TEST_F(ListTest, ChosenFlagsFollowALargerRefill)
{
    const std::vector<short> cities = sentences(270, 8);
    auto* list = new GListBox(100, 50, nullptr);
    ASSERT_EQ(list->setItems(3, 1, 100, 18, cities.data(), 3, 1), 1);
    list->setMultiSelect(200);
    list->setMaxChoices(5);
    ASSERT_EQ(list->setItems(3, 1, 100, 18, cities.data(), 8, 1), 1);
    ListWatch watch(list, false);
    script("key Enter; key PgDn; key PgDn; key Down; key Enter; key Esc");
    list->modal();
    std::vector<short> chosen(8, -1);
    ASSERT_EQ(list->getChoices(chosen.data()), 2);
    EXPECT_EQ(chosen[0], 0);
    EXPECT_EQ(chosen[1], 7);
    list->destroy();
}

// A refill leaves the chosen marks of the first page as they were: the item chosen before is
// drawn in the chosen colour, and Enter on it unchooses it.
TEST_F(ListTest, ARefillKeepsTheChosenMarksOfTheFirstPage)
{
    const std::vector<short> cities = sentences(270, 4);
    auto* list = new GListBox(100, 50, nullptr);
    ASSERT_EQ(list->setItems(2, 2, 100, 18, cities.data(), 4, 1), 1);
    list->setMultiSelect(200);
    list->setMaxChoices(4);
    ListWatch watch(list, false);
    script("key Down; key Enter; key Esc");  // item 2, at (0, 1)
    list->modal();
    ASSERT_EQ(list->countChoices(), 1);
    ASSERT_EQ(list->setItems(2, 2, 100, 18, cities.data(), 4, 1), 1);
    list->update();
    const Cell two = cell(100, 50, 100, 18, 0, 1), three = cell(100, 50, 100, 18, 1, 1);
    EXPECT_GT(countColour(two.x1, two.y1, two.x2, two.y2, 200), 20);
    EXPECT_EQ(countColour(three.x1, three.y1, three.x2, three.y2, 200), 0);
    ASSERT_EQ(list->setCursor(0, 1), 2);
    script("key Enter; key Esc");
    list->modal();
    EXPECT_EQ(list->countChoices(), 0);
    list->destroy();
}

// A fill leaves the cursor cell as it was, also where the new fill holds no item: Enter there
// chooses nothing and the keys take the cursor on from there. Where the cell lies past the last
// item, no neighbour holds one and there is no next page, no key could take it anywhere: such a
// cursor alone starts again at the first cell, unlike the plain rule.
TEST_F(ListTest, ARefillLeavesTheCursorCellUnlessNoKeyCouldTakeItAnywhere)
{
    const std::vector<short> cities = sentences(270, 8);
    // The list keeps reading the last numbers it was given when a later fill of sentences
    // turns its pages: as long as the sentences, so no page reads past them.
    const int32_t values[8] = {11, 12, 13, 14, 15, 16, 17, 18};
    const short holes[4] = {-1, -1, 272, -1};
    const short lone[4] = {270, -1, -1, -1};
    auto* list = new GListBox(100, 50, nullptr);
    ASSERT_EQ(list->setItems(4, 1, 100, 18, cities.data(), 8, 1), 1);
    ListWatch watch(list);
    script("key Down; key Down; key Enter");
    list->modal();
    ASSERT_FALSE(watch.log.empty());
    ASSERT_EQ(watch.log.back(), "choose 2 item 272");
    struct Case {
        const char* name;
        short rows, cols, col, row;  // the grid before the refill, and the cursor on it
        std::function<short()> refill;
        const char* keys;  // then Enter; twice, once with each
        Log log;
    };
    const Case cases[] = {
        // Row 2 of 2 rows: below the grid, Down does nothing; Up reaches the second item.
        {"fewer rows", 4, 1, 0, 2,
         [&] { return list->setItems(2, 1, 100, 18, cities.data(), 2, 1); },
         "Down,Up",
         {"choose -1 item -1", "move page 0 at 0,1", "choose 1 item 271"}},
        {"fewer items", 4, 1, 0, 2,
         [&] { return list->setItems(4, 1, 100, 18, cities.data(), 2, 1); },
         "Down,Up",
         {"choose -1 item -1", "move page 0 at 0,1", "choose 1 item 271"}},
        // Numbers leave the sentence cells as they were.
        {"numbers", 4, 1, 0, 2, [&] { return list->setNumbers(4, 1, 60, 18, values, 2, 1); },
         "Down,Up",
         {"choose -1 item -1", "move page 0 at 0,1", "choose 1 item 271"}},
        // Past the last item, beside it.
        {"left of the end", 1, 4, 3, 0,
         [&] { return list->setItems(1, 4, 100, 18, cities.data(), 3, 1); },
         "Right,Left",
         {"choose -1 item -1", "move page 0 at 2,0", "choose 2 item 272"}},
        // Empty cells (sentence -1) before the item 272 in the third cell, the cursor past
        // it: only the cell beside or above the cursor holds an item.
        {"left", 1, 4, 3, 0, [&] { return list->setItems(1, 4, 100, 18, holes, 3, 1); },
         "Right,Left",
         {"choose -1 item -1", "move page 0 at 2,0", "choose 2 item 272"}},
        {"above", 4, 1, 0, 3, [&] { return list->setItems(4, 1, 100, 18, holes, 3, 1); },
         "Down,Up",
         {"choose -1 item -1", "move page 0 at 0,2", "choose 2 item 272"}},
        // On an empty cell with the item on one side: Enter chooses the cell, the key moves on.
        {"right", 1, 4, 1, 0, [&] { return list->setItems(1, 4, 100, 18, holes, 4, 1); },
         "Left,Right",
         {"choose 1 item -1", "move page 0 at 2,0", "choose 2 item 272"}},
        {"below", 4, 1, 0, 1, [&] { return list->setItems(4, 1, 100, 18, holes, 4, 1); },
         "Up,Down",
         {"choose 1 item -1", "move page 0 at 0,2", "choose 2 item 272"}},
        // Below a grid of 2 rows with no neighbour that holds an item, but a second page:
        // Down turns to it, and Up back to the last row of the first.
        {"a next page", 4, 1, 0, 3,
         [&] { return list->setItems(2, 1, 100, 18, cities.data(), 3, 1); },
         "Down,Up",
         {"move page 1 at 0,0", "choose 2 item 272", "move page 0 at 0,1", "choose 1 item 271"}},
        // An empty cell (sentence -1) among empty ones: no key moves the cursor, but Enter
        // chooses the cell.
        {"an empty cell", 4, 1, 0, 2, [&] { return list->setItems(4, 1, 100, 18, lone, 4, 1); },
         "Down,Up",
         {"choose 2 item -1", "choose 2 item -1"}},
        // The cell just past the last of two empty ones, below the first: it starts at the
        // first cell too.
        {"just past the last", 2, 2, 0, 1,
         [&] { return list->setItems(2, 2, 100, 18, holes, 2, 1); },
         "Down,Up",
         {"choose 0 item -1", "choose 0 item -1"}},
        // One item left, two rows above the cursor: no key could take the cursor anywhere and
        // Enter would choose nothing, so it starts at the first item.
        {"stuck", 4, 1, 0, 2, [&] { return list->setItems(4, 1, 100, 18, cities.data(), 1, 1); },
         "Down,Up",
         {"choose 0 item 270", "choose 0 item 270"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(list->setItems(c.rows, c.cols, 100, 18, cities.data(), 8, 1), 1);
        ASSERT_EQ(list->setCursor(c.col, c.row), c.row * c.cols + c.col);
        ASSERT_EQ(c.refill(), 1);
        watch.log.clear();
        const std::string keys = c.keys;
        const size_t comma = keys.find(',');
        for (const std::string& k : {keys.substr(0, comma), keys.substr(comma + 1)}) {
            script("key " + k + "; key Enter");
            list->modal();
        }
        EXPECT_EQ(watch.log, c.log);
    }
    // A cursor on a cell the new fill holds stays there.
    list->setItems(4, 1, 100, 18, cities.data(), 8, 1);
    list->setCursor(0, 3);
    ASSERT_EQ(list->setItems(4, 1, 100, 18, cities.data(), 5, 1), 1);
    short col, row;
    list->getCursor(&col, &row);
    EXPECT_EQ(row, 3);
    list->destroy();
}

// A resizing fill makes the list 24 pixels wider and higher than its cells. (What the cursor
// box keeps of the screen is held by the tests that move it and see the screen put back.)
TEST_F(ListTest, AResizingFillSizesTheList)
{
    const std::vector<short> cities = sentences(270, 6);
    auto* list = new GListBox(100, 50, nullptr);
    ASSERT_EQ(list->setItems(3, 2, 100, 18, cities.data(), 6, 1), 1);
    short w = 0, h = 0;
    list->size(&w, &h);
    EXPECT_EQ(w, 2 * 100 + 24);
    EXPECT_EQ(h, 3 * 18 + 24);
    list->destroy();
}

// Each number is drawn with its top left at (x + 12 + column * w, y + 12 + row * h): the same
// pixels as the text renderer gives there.
TEST_F(ListTest, NumbersAreDrawnAtTheirCells)
{
    const int32_t values[4] = {5, 40, 123, 7};
    auto mask = [] {
        std::vector<uint8_t> m = screenCopy();
        for (uint8_t& p : m)
            p = p == 255;
        return m;
    };
    for (int i = 0; i < 4; ++i)
        textObj->show_number(short(100 + 12 + (i % 2) * 60), short(50 + 12 + (i / 2) * 18),
                             values[i], 255, 1);
    const std::vector<uint8_t> expected = mask();
    std::fill(pc::card().vram.begin(), pc::card().vram.begin() + 640 * 480, uint8_t(0));
    auto* list = new GListBox(100, 50, nullptr);
    ASSERT_EQ(list->setNumbers(2, 2, 60, 18, values, 4, 1), 1);
    list->update();
    EXPECT_EQ(differences(mask(), expected, 100, 50, 100 + 144 - 1, 50 + 60 - 1), 0);
    list->destroy();
}

// Only the grid and the count are refused; cells of any size are taken, and the list still
// runs and puts back the screen under it.
TEST_F(ListTest, CellsOfAnySizeAreTaken)
{
    const std::vector<short> cities = sentences(270, 3);
    struct Case {
        short w, h;
    };
    for (const Case& c :
         {Case{0, 10}, Case{10, 0}, Case{-20, -20}, Case{32000, 10}, Case{10, 20000}}) {
        SCOPED_TRACE(std::to_string(c.w) + " by " + std::to_string(c.h));
        paintSample();
        const std::vector<uint8_t> sample = screenCopy();
        auto* list = new GListBox(100, 50, nullptr);
        ASSERT_EQ(list->setItems(3, 1, c.w, c.h, cities.data(), 3, 1), 1);
        EXPECT_EQ(list->getCount(), 3);
        list->update();
        ListWatch watch(list);
        script("key Down; key Enter");
        list->modal();
        EXPECT_EQ(watch.log, (Log{"move page 0 at 0,1", "choose 1 item 271"}));
        list->destroy();
        EXPECT_EQ(screenCopy(), sample);
    }
}

// A refill fills the first page afresh; the insert and enabled arrays given before stay in use
// for the pages loaded later.
TEST_F(ListTest, ARefillKeepsTheInsertAndEnabledArraysForLaterPages)
{
    const std::vector<short> items(8, 660);  // a template with one sentence insert
    const short flags[8] = {1, 0, 1, 1, 1, 0, 1, 1};
    const short inserts[8] = {2, 2, 2, 2, 2, 2, 2, 2};
    auto* list = new GListBox(20, 20, nullptr);
    ASSERT_EQ(list->setItems(4, 1, 300, 18, items.data(), 8, 1), 1);
    list->setEnabled(flags);
    list->setInserts(inserts);
    ASSERT_EQ(list->setItems(4, 1, 300, 18, items.data(), 8, 1), 1);
    list->update();
    const Cell first = cell(20, 20, 300, 18, 0, 0);
    EXPECT_GT(countColour(first.x1, first.y1, first.x2, first.y2, 213), 20);  // kept in the cell
    ListWatch watch(list);
    script("key Down; key Enter; key PgDn; key Down; key Enter; key Esc");
    watch.end = false;
    list->modal();
    EXPECT_EQ(watch.log, (Log{"move page 0 at 0,1", "choose 1 item 660", "move page 1 at 0,0",
                              "move page 1 at 0,1", "choose -1 item -1"}));
    EXPECT_GT(countColour(first.x1, first.y1, first.x2, first.y2, 213), 20);  // from the array
    list->destroy();
}

TEST_F(ListTest, GridsOutsideTheLimitsAreRefused)
{
    const std::vector<short> cities = sentences(270, 3);
    auto* list = new GListBox(100, 50, nullptr);
    ASSERT_EQ(list->setItems(2, 1, 100, 18, cities.data(), 3, 1), 1);
    struct Case {
        short rows, cols, w, h, count;
    };
    for (const Case& c : {Case{0, 1, 10, 10, 1}, Case{129, 1, 10, 10, 1}, Case{1, 0, 10, 10, 1},
                          Case{1, 17, 10, 10, 1}, Case{1, 1, 10, 10, -1}})
        EXPECT_EQ(list->setItems(c.rows, c.cols, c.w, c.h, cities.data(), c.count, 1), 0)
            << c.rows << " " << c.cols << " " << c.w << " " << c.count;
    EXPECT_EQ(list->rows(), 2);
    EXPECT_EQ(list->getCount(), 3);
    EXPECT_EQ(list->getPages(), 2);
    list->destroy();
}

TEST_F(ListTest, ADialogAndAListOverTheSamplePicture)
{
    paintSample();
    const std::vector<uint8_t> sample = screenCopy();
    // Frame pictures: gold corners with a dark dot, amber edges in two shades.
    std::vector<char> corner = picture(10, 10, [](int x, int y) {
        const int d = (x - 4) * (x - 4) + (y - 4) * (y - 4);
        return uint8_t(d <= 4 ? 79 : d <= 20 ? 66 : 0);
    });
    std::vector<char> hor = picture(8, 5, [](int, int y) {
        return uint8_t(y == 2 ? 210 : y == 0 || y == 4 ? 0 : 215);
    });
    std::vector<char> ver = picture(5, 8, [](int x, int) {
        return uint8_t(x == 2 ? 210 : x == 0 || x == 4 ? 0 : 215);
    });

    auto* dialog = new GDialog(60, 60, 300, 160, "Dialog",
                               "A message of two lines\nover the sample picture.", nullptr, 1);
    dialog->setBaseColor(104);
    auto* frame = new GBorder(0, 0, 10, 10, dialog);
    ASSERT_EQ(frame->setImages(corner.data(), corner.data(), corner.data(), corner.data(),
                               ver.data(), hor.data()),
              1);
    dialog->setBorderWin(frame);
    dialog->update();

    const std::vector<short> cities = sentences(270, 12);
    const short enabled[12] = {1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1};
    auto* list = new GListBox(300, 180, nullptr);
    ASSERT_EQ(list->setItems(5, 2, 100, 18, cities.data(), 12, 1), 1);
    list->setEnabled(enabled);
    list->setBaseColor(104);
    auto* listFrame = new GBorder(0, 0, 10, 10, list);
    ASSERT_EQ(listFrame->setImages(corner.data(), corner.data(), corner.data(), corner.data(),
                                   ver.data(), hor.data()),
              1);
    list->setBorderWin(listFrame);
    ListWatch watch(list);
    script("key Down; key Right; key Enter");
    list->modal();

    if (const char* preview = std::getenv("HAL_UI_PREVIEW")) {
        EXPECT_TRUE(pc::dumpPng(preview));
    }
    // The list's text, cursor and frame are on the screen.
    EXPECT_GT(countColour(312, 192, 523, 281, 255), 200);
    EXPECT_GT(countColour(312, 192, 523, 281, 103), 20);
    EXPECT_GT(countColour(300, 180, 523, 293, 213), 100);
    EXPECT_GT(countColour(300, 180, 523, 293, 66), 100);

    list->destroy();
    dialog->destroy();
    EXPECT_EQ(screenCopy(), sample);
}

}  // namespace
