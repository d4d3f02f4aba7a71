// The title and ending program: the opening ("0") or the ending ("1") of the game as a slide
// show of full-screen pictures, each with a caption typed glyph by glyph, over music from an
// XMIDI file or a CD-audio track; the ending closes with a credits roll. The launcher starts it
// with the mode and the launch word and goes on only when it returns 66.
#pragma once

#include <cstdint>

// The program's sound manager is the engine's soundObj (gsound.h), its text renderer textObj.
namespace haltit {

constexpr int kWidth = 640, kHeight = 480;
constexpr int32_t kRecordBytes = 4 + kWidth * kHeight;  // one screen record in a picture file
constexpr int kOpeningPictures = 10;                    // the last one has no caption
constexpr int kEndingPictures = 18;
constexpr short kOpeningCaption = 1389;  // + picture
constexpr short kEndingCaption = 1634;   // + picture
constexpr short kCreditLine = 835;       // + line
constexpr int kCreditLines = 11;
constexpr char kCaptionColour = 66;
constexpr int kFinished = 66;
constexpr uint32_t kLeastMemory = 4000000;
constexpr char kEsc = 27;

// The program's state.
extern char isEnding;  // 0 opening, 1 ending
extern char cdAudio;   // 1: the music comes from CD tracks (a hard-disk install)
extern char pictureRecord[kRecordBytes];

// Up to n steps of a 1 ms delay, leaving early when a key is waiting (the key stays there).
void waitKeyOrTimeout(short n);
// Opening picture i (0..9) or ending picture i (0..17) with its caption, then about a second's
// wait. A missing or damaged picture is skipped without the wait.
void showTitlePicture(short i);
void showEndingPicture(short i);
// The credits on a cleared screen, a line a second; keys do not shorten it.
void rollCredits();
// Music, palette and video mode.
void startShow();
// Music off, text mode, text renderer and sound manager deleted.
void endShow();
// The DOS critical-error handler: tells which drive failed and which disc to put in, waits for
// a key and ends the program with 1. It never returns.
int criticalError(unsigned deviceError, unsigned errorCode, unsigned* deviceHeader);

}  // namespace haltit
