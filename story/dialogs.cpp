// Shared pieces of the game menu's dialogs.
#include "dialogs.h"

#include <algorithm>
#include <vector>

#include "engine/gborder.h"
#include "engine/gdialog.h"
#include "lib/gviewprt.h"
#include "listbox.h"
#include "pdata.h"
#include "pview.h"

namespace story {

namespace {

// A one-column list that closes its own modal run once a row is accepted.
class Chooser : public StoryListBox {
public:
    Chooser(short x, short y, GWindow* parent) : StoryListBox(x, y, parent, 1)
    {
        setOnChoose(objMethod(&Chooser::chosen), this);
    }
    // Ends the modal run only on a real choice (0 or more); it returns 1 either way, so a choice
    // of -1 leaves the list open.
    short chosen()
    {
        if (getChoice() >= 0)
            endModal();
        return 1;
    }
};

}  // namespace

StoryListBox* newChooser(short x, short y, GWindow* parent) { return new Chooser(x, y, parent); }

// The six pictures from borderPictures go to the border in their table order.
GBorder* borderFor(GWindow* w, short width, short height)
{
    GBorder* border = new GBorder(0, 0, width, height, w);
    RImage* p = borderPictures();
    border->setImages(p[0].gets(), p[1].gets(), p[2].gets(), p[3].gets(), p[4].gets(), p[5].gets());
    return border;
}

void frameDialog(GWindow* w)
{
    w->setBaseImg(&basePicture());
    w->setBorderWin(borderFor(w, 10, 10));
}

short chooseSentence(short x, short y, const int16_t* sentences, short count, short rowWidth,
                     GWindow* owner, const int16_t* inserts, short cursor)
{
    // An empty list returns -1 before any window is made.
    if (count < 1)
        return -1;
    // Held for the whole run and released when the function returns, after the list is destroyed.
    Invalidated off(owner);
    // The rows are copied into a buffer that outlives the list, which is destroyed further down.
    std::vector<short> items(sentences, sentences + count);
    StoryListBox* list = newChooser(x, y, playView);
    list->setItems(count, 1, rowWidth, 18, items.data(), count, 1);
    if (inserts) {
        std::vector<short> in(inserts, inserts + count);
        list->setInserts(in.data());
    }
    // Keeps the cursor on a real row: with 5 rows, a cursor of 7 becomes 4 and -2 becomes 0.
    list->setCursor(0, std::clamp<short>(cursor, 0, short(count - 1)));
    frameDialog(list);
    list->modal();
    // The choice is read before the list is destroyed; a cancelled run gives -1 whatever row was
    // under the cursor.
    const short choice = list->isCancelled() ? short(-1) : list->getChoice();
    list->destroy();
    // A choice outside 0..count-1 also comes back as -1.
    return choice >= 0 && choice < count ? choice : short(-1);
}

OffScreen::OffScreen(short x, short y, short w, short h)
    : x_(x),
      y_(y),
      w_(w),
      h_(h),
      pixels_(size_t(w) * size_t(h), 0),
      oldAddress_(GViewPort::bufferAddress),
      oldW_(GViewPort::bufferWidth),
      oldH_(GViewPort::bufferHigh),
      oldOffX_(GViewPort::bufferOffX),
      oldOffY_(GViewPort::bufferOffY),
      oldMode_(GViewPort::isInBufferMode())
{
    // What is not drawn stays as the screen shows it.
    std::vector<char> under(pixels_.size() + 4);
    GViewPort::getImage(x, y, short(x + w - 1), short(y + h - 1), under.data());
    // The image from getImage starts with 4 bytes before its pixels; they are skipped, so the
    // buffer starts with the screen's own pixels.
    std::copy(under.begin() + 4, under.end(), pixels_.begin());
    // From here on, drawing at (x, y) lands in pixels_ until the destructor.
    GViewPort::setBufferAddress(pixels_.data(), w, h);
    GViewPort::setBufferMode(1, x, y);
}

// Buffer mode is turned off before the copy to the screen; the previous buffer is restored, and
// its mode too when it was on.
OffScreen::~OffScreen()
{
    GViewPort::setBufferMode(0, 0, 0);
    GViewPort::buffer2Video(x_, y_, short(x_ + w_ - 1), short(y_ + h_ - 1), 0, 0);
    GViewPort::setBufferAddress(oldAddress_, oldW_, oldH_);
    if (oldMode_)
        GViewPort::setBufferMode(1, oldOffX_, oldOffY_);
}

namespace {

// The line in colour 255, as the mode's messages are written: the dialog's own message colour
// is dark red on the mode's palette, hard to read on the base picture.
class EnglishNote : public GDialog {
public:
    // A fixed 340 x 40 box at (150, 220), a child of the main view.
    explicit EnglishNote(const char* text) : GDialog(150, 220, 340, 40, playView, 1), text_(text) {}
    short draw() override
    {
        GDialog::draw();
        short left, top, right, bottom;
        absBoundry(&left, &top, &right, &bottom);
        GViewPort::outTextXY(short(left + 12), short(top + 14), text_, 255);
        return 1;
    }

private:
    const char* text_;
};

}  // namespace

void tellInEnglish(const char* text)
{
    GDialog* box = new EnglishNote(text);
    frameDialog(box);
    box->modal(300);
    // The box is destroyed once its modal run ends.
    box->destroy();
}

}  // namespace story
