// What the game menu and its dialogs share: the mode's frame of a dialog or list (the background
// tile and the six border pieces), a modal run that ends in the window's destruction, a modal
// list of sentences that ends on a choice, and a line in English for the few failures the game
// has no sentence of its own for.
#pragma once

#include <cstdint>
#include <vector>

class GBorder;
class GWindow;

namespace story {

class StoryListBox;

// The background tile and a border sized to the window.
void frameDialog(GWindow* w);

// The mode's six border pieces around an inside of width x height, a child of w.
GBorder* borderFor(GWindow* w, short width, short height);

// A one-column list at (x, y) whose modal run ends on any choice it accepts (Enter or Space on
// an enabled row).
StoryListBox* newChooser(short x, short y, GWindow* parent);

// A framed list of `count` sentences in one column, rows rowWidth x 18, at (x, y) on the screen
// (a child of the main view when there is one), with an insert per row when `inserts` is given
// and the cursor on row `cursor`. `owner` (may be null) is not valid while it runs. It ends on
// the first row chosen; Esc cancels. The index chosen, -1 for none.
short chooseSentence(short x, short y, const int16_t* sentences, short count, short rowWidth,
                     GWindow* owner, const int16_t* inserts = nullptr, short cursor = 0);

// Runs the dialog or list modally, then destroys it and clears the pointer, which its callbacks
// may read while it runs.
template <class Window>
void runModal(Window*& w)
{
    w->modal();
    w->destroy();
    w = nullptr;
}

// A short line of English in a framed box until a key or three seconds.
void tellInEnglish(const char* text);

// Drawing composed off the screen for the life of the object and copied on in one piece at its
// end: a buffer of its own, so the main view's off-screen picture is left alone.
class OffScreen {
public:
    OffScreen(short x, short y, short w, short h);
    ~OffScreen();
    OffScreen(const OffScreen&) = delete;
    OffScreen& operator=(const OffScreen&) = delete;

private:
    short x_, y_, w_, h_;
    std::vector<char> pixels_;
    char* oldAddress_;
    short oldW_, oldH_, oldOffX_, oldOffY_, oldMode_;
};

}  // namespace story
