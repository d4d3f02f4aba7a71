// The mode's list box: moves by scripted keys within one page, empty cells out of reach,
// disabled items, Esc rules and freezing, the blinking cursor and its colours, inserts, refills,
// the screen under the list put back, and a list over a scene of the sample set
// (HAL_UI_PREVIEW=f.png writes it for the eye).
#include "story/listbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "engine/gborder.h"
#include "engine/gscene.h"
#include "lib/gtimer.h"
#include "lib/rimage.h"
#include "story/gamedata.h"
#include "tests/engine/list_cells.h"
#include "tests/engine/ui_fixture.h"

namespace {

using story::StoryListBox;

class StoryListTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        pc::settings().dataDir = HAL_STORY_DATA_DIR;
        // The mode's objects, built once for the whole binary, own a text renderer: keep it
        // for the tests that follow and put it back after this test's own.
        kept_ = textObj;
        useText();
    }
    void TearDown() override
    {
        UiTest::TearDown();
        textObj = kept_;
    }

private:
    TEXT* kept_ = nullptr;
};

// Logs the list's callbacks with what it reports, and ends the loop on a choice.
class Watch : public TheObj {
public:
    explicit Watch(StoryListBox* l, bool endOnChoose = true) : list(l), end(endOnChoose)
    {
        list->setOnChoose(objMethod(&Watch::chose), this);
        list->setOnMove(objMethod(&Watch::moved), this);
    }
    short chose()
    {
        const short index = list->getChoice();
        log.push_back("choose " + std::to_string(index) + " item " +
                      std::to_string(list->getChoiceItem()));
        if (end)
            list->endModal();
        return 1;
    }
    short moved()
    {
        short c, r;
        list->getCursor(&c, &r);
        log.push_back("move " + std::to_string(c) + "," + std::to_string(r));
        return 1;
    }
    StoryListBox* list;
    bool end;
    std::vector<std::string> log;
};
using Log = std::vector<std::string>;

using list_cells::Cell;
using list_cells::cell;
using list_cells::sentences;

// A grid of 3 x 2 holding 5 items: the sixth cell is empty and cannot be entered.
TEST_F(StoryListTest, FiveItemsOnAThreeByTwoGrid)
{
    const std::vector<short> items = sentences(180, 5);
    auto* list = new StoryListBox(100, 50, nullptr, 0);
    ASSERT_EQ(list->setItems(3, 2, 100, 18, items.data(), 5, 1), 1);
    EXPECT_EQ(list->rows(), 3);
    EXPECT_EQ(list->cols(), 2);
    Watch watch(list);
    script("key Right; key Down; key Down; key Left; key Right; key Up; key Enter");
    list->modal();
    // Down onto the empty (1, 2) is refused; every arrow still reports the cursor's cell.
    EXPECT_EQ(watch.log, (Log{"move 1,0", "move 1,1", "move 1,1", "move 0,1", "move 1,1",
                              "move 1,0", "choose 1 item 181"}));
    for (int i = 0; i < 5; ++i) {
        const Cell t = cell(100, 50, 100, 18, i % 2, i / 2);
        EXPECT_GT(countColour(t.x1, t.y1, t.x2, t.y2, 255), 20) << i;
    }
    const Cell empty = cell(100, 50, 100, 18, 1, 2);
    EXPECT_EQ(countColour(empty.x1, empty.y1, empty.x2, empty.y2, 255), 0);
    // The cursor box of cell (1, 0): (x + 10 + 100, y + 10) to (+ 100, + 18), colour 255.
    EXPECT_EQ(pixel(210, 60), 255);
    EXPECT_EQ(pixel(310, 78), 255);
    EXPECT_EQ(list->setCursor(1, 2), 5);
    EXPECT_EQ(list->getChoice(), -1);  // an empty cell is no choice
    EXPECT_EQ(list->setCursor(2, 0), -1);
    list->destroy();
}

// Each cell's sentence is drawn at (left + 12 + col * itemWidth, top + 12 + row * itemHeight):
// the list's ink is where the renderer puts the sentence at that point.
TEST_F(StoryListTest, SentencesStandTwelvePixelsIntoTheirCells)
{
    const std::vector<short> items = sentences(180, 4);
    auto* list = new StoryListBox(100, 50, nullptr, 0);
    ASSERT_EQ(list->setItems(2, 2, 100, 18, items.data(), 4, 1), 1);
    list->update();
    const std::vector<uint8_t> drawn = screenCopy();
    list->destroy();
    for (int i = 1; i < 4; ++i) {  // cell 0 holds the cursor box
        SCOPED_TRACE(i);
        const int c = i % 2, r = i / 2;
        const int x = 100 + 12 + c * 100, y = 50 + 12 + r * 18;
        GViewPort::bar(0, 0, 639, 479, 0);
        const short none = -1;
        const long noNumber = -1;
        const short colours[5] = {168, 168, 168, 168, 168};
        textObj->show_MsentenceC(short(x), short(y), items[size_t(i)], char(255), 50, &none,
                                 &noNumber, colours, 1, 1, 5);
        int ink = 0, wrong = 0;
        for (int yy = y - 1; yy <= y + 18 - 4; ++yy)
            for (int xx = x - 1; xx <= x + 100 - 6; ++xx) {
                ink += pixel(xx, yy) == 255;
                wrong += (pixel(xx, yy) == 255) != (drawn[size_t(yy) * 640 + xx] == 255);
            }
        EXPECT_GT(ink, 20);
        EXPECT_EQ(wrong, 0);
    }
}

// Enter takes the cursor cell's index as the choice: the chosen item is its sentence, read
// alone as well as after getChoice.
TEST_F(StoryListTest, EnterChoosesTheCursorCell)
{
    class ItemWatch : public TheObj {
    public:
        explicit ItemWatch(StoryListBox* l) : list(l)
        {
            list->setOnChoose(objMethod(&ItemWatch::chose), this);
        }
        short chose()
        {
            item = list->getChoiceItem();
            list->endModal();
            return 1;
        }
        StoryListBox* list;
        short item = -2;
    };
    const struct {
        const char* keys;
        short item;
    } cases[] = {
        {"key Enter", 180}, {"key Down; key Enter", 181}, {"key Down; key Down; key Space", 182}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::vector<short> items = sentences(180, 3);
        auto* list = new StoryListBox(100, 50, nullptr, 0);
        ASSERT_EQ(list->setItems(3, 1, 100, 18, items.data(), 3, 1), 1);
        ItemWatch watch(list);
        script(c.keys);
        list->modal();
        EXPECT_EQ(watch.item, c.item);
        list->destroy();
    }
}

TEST_F(StoryListTest, ADisabledItemIsGreyAndNoChoice)
{
    const std::vector<short> items = sentences(180, 3);
    const short flags[3] = {1, 0, 1};
    auto* list = new StoryListBox(100, 50, nullptr, 0);
    ASSERT_EQ(list->setItems(3, 1, 100, 18, items.data(), 3, 1), 1);
    list->setEnabled(flags);
    Watch watch(list);
    script("key Down; key Enter");
    list->modal();
    EXPECT_EQ(watch.log, (Log{"move 0,1", "choose -1 item -1"}));
    const Cell on = cell(100, 50, 100, 18, 0, 0), off = cell(100, 50, 100, 18, 0, 1);
    EXPECT_GT(countColour(off.x1, off.y1, off.x2, off.y2, 213), 20);
    EXPECT_EQ(countColour(off.x1, off.y1, off.x2, off.y2, 255), 0);
    EXPECT_EQ(countColour(on.x1, on.y1, on.x2, on.y2, 213), 0);
    list->destroy();
}

TEST_F(StoryListTest, EscCancelsOnlyACancellableOrFrozenList)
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
          Case{"not cancellable", 1, "key Esc; key Enter", {"choose 0 item 180"}, 0},
          Case{"frozen", 2, "key Down; key Enter; key Esc", {}, 1}}) {
        SCOPED_TRACE(c.name);
        const std::vector<short> items = sentences(180, 3);
        auto* list = new StoryListBox(100, 50, nullptr, 0);
        ASSERT_EQ(list->setItems(3, 1, 100, 18, items.data(), 3, 1), 1);
        if (c.setup >= 1) {
            EXPECT_EQ(list->setCancellable(0), 0);
        }
        if (c.setup == 2) {
            list->freeze(1);
            EXPECT_EQ(list->setCancellable(0), 1);  // ignored while frozen
        }
        Watch watch(list);
        script(c.keys);
        list->modal();
        EXPECT_EQ(watch.log, c.log);
        EXPECT_EQ(list->isCancelled(), c.cancelled);
        if (c.cancelled) {
            EXPECT_EQ(list->getChoice(), -1);
            EXPECT_EQ(list->getChoiceItem(), -1);
        }
        // A frozen list shows no cursor.
        EXPECT_EQ(countColour(100, 50, 223, 123, 255) > 20, true);
        EXPECT_EQ(pixel(110, 60) == 255, c.setup != 2);
        list->destroy();
    }
}

// The cursor blinks every 45 ticks while the list is valid; without blinking no timer runs.
TEST_F(StoryListTest, TheCursorBlinksOnlyWhenAsked)
{
    auto timerOf = [](TheObj* o) {
        for (int i = 0; i < GTimer::kRows; ++i)
            if (GTimer::row(i).client == o)
                return GTimer::row(i).count_bk;
        return 0;
    };
    const std::vector<short> items = sentences(180, 2);
    auto* still = new StoryListBox(100, 50, nullptr, 0);
    EXPECT_EQ(timerOf(still), 0);
    still->destroy();

    auto* list = new StoryListBox(100, 50, nullptr, 1);
    EXPECT_EQ(timerOf(list), 45);
    ASSERT_EQ(list->setItems(2, 1, 100, 18, items.data(), 2, 1), 1);
    list->update();
    EXPECT_EQ(list->isCursorShown(), 1);
    EXPECT_EQ(pixel(110, 60), 255);
    list->blinkTimer();  // phase 0: the box is drawn already, it stays
    EXPECT_EQ(pixel(110, 60), 255);
    list->blinkTimer();  // phase 1: hidden, the screen under it back
    EXPECT_EQ(list->isCursorShown(), 0);
    EXPECT_NE(pixel(110, 60), 255);
    list->blinkTimer();
    EXPECT_EQ(pixel(110, 60), 255);
    // An invalid list neither blinks nor draws its cursor in the valid colour.
    list->setValid(0);
    list->blinkTimer();
    EXPECT_EQ(pixel(110, 60), 255);
    list->update();
    EXPECT_EQ(pixel(110, 60), 102);
    list->destroy();
    EXPECT_EQ(timerOf(list), 0);
}

TEST_F(StoryListTest, FillsThatTheListCannotShowAreRefused)
{
    const std::vector<short> items = sentences(180, 40);
    auto* list = new StoryListBox(100, 50, nullptr, 0);
    EXPECT_EQ(list->setItems(129, 1, 100, 18, items.data(), 3, 1), 0);
    EXPECT_EQ(list->setItems(1, 17, 100, 18, items.data(), 3, 1), 0);
    EXPECT_EQ(list->setItems(-1, 1, 100, 18, items.data(), 3, 1), 0);
    EXPECT_EQ(list->setItems(2, 2, 100, 18, items.data(), -1, 1), 0);
    EXPECT_EQ(list->setItems(2, 2, -5, 18, items.data(), 3, 1), 0);
    EXPECT_EQ(list->rows(), 1);  // nothing changed

    // More items than cells: the cells are filled, no more.
    ASSERT_EQ(list->setItems(2, 2, 100, 18, items.data(), 40, 1), 1);
    EXPECT_EQ(list->getCount(), 4);
    short w, h;
    list->size(&w, &h);
    EXPECT_EQ(w, 2 * 100 + 24);
    EXPECT_EQ(h, 2 * 18 + 24);
    // No rows: an empty list of one row's height.
    ASSERT_EQ(list->setItems(0, 3, 60, 18, items.data(), 5, 1), 1);
    EXPECT_EQ(list->getCount(), 0);
    list->size(&w, &h);
    EXPECT_EQ(w, 3 * 60 + 24);
    EXPECT_EQ(h, 18 + 24);
    list->destroy();
}

// The list is a window: a grid wider or higher than a window can be (32767 pixels, the 24 of the
// frame included) is refused, one that just fits is taken. Eight columns of 4093 make
// 8 * 4093 + 24 = 32768, of 4092 make 32760; a row of 32743 makes 32767, of 32744 one more,
// also when there are no rows and the list is one row high.
TEST_F(StoryListTest, AGridLargerThanAWindowIsRefused)
{
    const std::vector<short> items = sentences(180, 3);
    const struct {
        short rows, cols, w, h;
        short taken;
    } cases[] = {
        {1, 8, 4092, 18, 1}, {1, 8, 4093, 18, 0}, {2, 8, 4093, 18, 0},
        {1, 1, 100, 32743, 1}, {1, 1, 100, 32744, 0},
        {0, 1, 100, 32743, 1}, {0, 1, 100, 32744, 0},
    };
    for (const auto& c : cases) {
        auto* list = new StoryListBox(100, 50, nullptr, 0);
        EXPECT_EQ(list->setItems(c.rows, c.cols, c.w, c.h, items.data(), 3, 0), c.taken)
            << c.rows << " x " << c.cols << " of " << c.w << " x " << c.h;
        EXPECT_EQ(list->cols(), c.taken ? c.cols : 1);
        list->destroy();
    }
}

// A refill into a smaller grid: the cursor left outside it starts again at the first cell,
// and choosing never reports an item of the grid before.
TEST_F(StoryListTest, ARefillKeepsTheCursorInsideTheGrid)
{
    const std::vector<short> items = sentences(180, 9);
    auto* list = new StoryListBox(100, 50, nullptr, 0);
    ASSERT_EQ(list->setItems(3, 3, 60, 18, items.data(), 9, 1), 1);
    EXPECT_EQ(list->setCursor(2, 2), 8);
    ASSERT_EQ(list->setItems(2, 1, 60, 18, items.data() + 2, 2, 1), 1);
    short c, r;
    list->getCursor(&c, &r);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(r, 0);
    Watch watch(list);
    script("key Down; key Space");
    list->modal();
    EXPECT_EQ(watch.log, (Log{"move 0,1", "choose 1 item 183"}));
    list->destroy();
}

// Inserts go into templates as their sentence and number, in the insert colour 168.
TEST_F(StoryListTest, InsertsFillTheTemplates)
{
    const short slots[3] = {2516, 2517, 2518};  // "slot n" followed by a marker sentence
    const short marks[3] = {-1, 2615, -1};
    auto* list = new StoryListBox(100, 50, nullptr, 0);
    ASSERT_EQ(list->setItems(3, 1, 80, 18, slots, 3, 1), 1);
    list->setInserts(marks);
    list->update();
    int marked[3];
    for (int i = 0; i < 3; ++i) {
        const Cell t = cell(100, 50, 80, 18, 0, i);
        marked[i] = countColour(t.x1, t.y1, t.x2, t.y2, 168);
    }
    EXPECT_EQ(marked[0], 0);
    EXPECT_GT(marked[1], 5);
    EXPECT_EQ(marked[2], 0);
    list->destroy();
}

// A list over a scene of the sample set with the mode's base picture and border: what the
// game menu's lists look like. The screen under it comes back when it goes away.
TEST_F(StoryListTest, AListOverASceneOfTheSampleSet)
{
    GScene scene;
    File frame("frame\\town.frm");
    ASSERT_EQ(frame.open(File::kRead), 1);
    ASSERT_EQ(scene.read(&frame), 1);
    story::StoryGameData data;
    data.setDataDir("map");
    ASSERT_EQ(data.load(scene.getSceneFile(), ""), 1);
    GVIDEO::setPalette(reinterpret_cast<const char*>(data.getPalette()));
    story::GCellArray& cells = *data.getCells();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            for (short k = 0; k < data.getLayerCount(); ++k) {
                const char* t =
                    cells.tile(data.getLayer(k)->word((y + 4) * data.getMapWidth() + x));
                if (t)
                    GViewPort::putImage1(short(x * 40), short(y * 40), const_cast<char*>(t), 639,
                                         479, 0, 0);
            }
    const std::vector<uint8_t> before = screenCopy();

    RImage base, border[6];
    File baseFile("baseimg.dat"), borderFile("border.dat");
    ASSERT_EQ(baseFile.open(File::kRead), 1);
    ASSERT_EQ(borderFile.open(File::kRead), 1);
    base << baseFile;
    for (RImage& b : border)
        b << borderFile;
    const short names[6] = {290, 291, 292, 293, 345, 294};  // the system menu
    const short enabled[6] = {1, 1, 1, 1, 0, 1};
    auto* list = new StoryListBox(300, 150, nullptr, 1);
    ASSERT_EQ(list->setItems(6, 1, 90, 18, names, 6, 1), 1);
    list->setEnabled(enabled);
    list->setBaseImg(&base);
    auto* frameWin = new GBorder(0, 0, 10, 10, list);
    ASSERT_EQ(frameWin->setImages(border[0].gets(), border[1].gets(), border[2].gets(),
                                  border[3].gets(), border[4].gets(), border[5].gets()),
              1);
    list->setBorderWin(frameWin);
    Watch watch(list);
    script("key Down; key Down; wait 500; key Enter");
    list->modal();
    if (const char* preview = std::getenv("HAL_UI_PREVIEW")) {
        EXPECT_TRUE(pc::dumpPng(preview));
    }
    EXPECT_EQ(watch.log, (Log{"move 0,1", "move 0,2", "choose 2 item 292"}));
    EXPECT_GT(countColour(312, 162, 400, 270, 255), 200);  // the names
    EXPECT_GT(countColour(312, 234, 400, 251, 213), 20);   // the one disabled
    list->destroy();
    EXPECT_EQ(screenCopy(), before);
}

}  // namespace
