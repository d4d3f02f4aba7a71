#include "haltit.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "lib/dpmi.h"
#include "lib/file.h"
#include "lib/gnotifir.h"
#include "engine/gsound.h"
#include "lib/gviewprt.h"
#include "lib/main_entry.h"
#include "pc/launchwd.h"
#include "pc/pc.h"
#include "lib/text.h"

GSound* soundObj = nullptr;

namespace haltit {

char isEnding = 0;
char cdAudio = 0;
char pictureRecord[kRecordBytes];

namespace {

bool videoOpen = false;

// Music off, the sound library shut down (its timer would go on playing after us), back in
// text mode so what is printed next can be read. Every way out goes through here; a second
// call does nothing.
void shutDown()
{
    if (soundObj) {
        if (cdAudio)
            soundObj->stopTrack();
        else
            soundObj->stopMusic();
        delete soundObj;
        soundObj = nullptr;
    }
    if (videoOpen) {
        GViewPort::close();
        videoOpen = false;
    }
}

[[noreturn]] void assertionFailed(const char* expression, const char* module, int line)
{
    shutDown();
    std::fflush(stdout);
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, module, line);
    pc::abortProgram();
}

#define HALTIT_ASSERT(e) ((e) ? (void)0 : assertionFailed(#e, "haltit", __LINE__))

// The renderer ends the program when one of its files is missing.
bool fontFilesThere()
{
    for (const char* name : {"chinese.len", "no.pat", "chinese.ndx", "chinese.pat"})
        if (!pc::fileExists(name))
            return false;
    return true;
}

// Record i of a picture file into pictureRecord. A record the file does not hold in full, or
// one that is not a whole screen, is skipped rather than blitted: a header larger than the
// screen would have the blit read past the buffer, a smaller one or a record cut short show
// pixels that are not the picture's. It goes as the picture of a missing file does, silently
// and without the wait, and the show goes on.
bool loadPicture(const char* name, short i)
{
    File f(name);
    if (!f.open(File::kRead))
        return false;
    const uint32_t at = uint32_t(i) * uint32_t(kRecordBytes);
    int32_t got = 0;
    if (f.at(at) == at)
        got = f.read(pictureRecord, kRecordBytes);
    return got == kRecordBytes && imageWidth(pictureRecord) == kWidth &&
           imageHeight(pictureRecord) == kHeight;
}

void showPicture(const char* file, short i, short caption)
{
    if (!loadPicture(file, i))
        return;
    GViewPort::putImage0(0, 0, pictureRecord, kWidth - 1, kHeight - 1, 0, 0);
    if (caption >= 0 && textObj)
        textObj->show_sentence2(35, 395, caption, kCaptionColour, 35, 150);
    waitKeyOrTimeout(1000);
}

// After each picture: a waiting key is taken; Esc ends the pictures.
bool escPressed() { return biosKeyWaiting() && (biosReadKey() & 0xFF) == kEsc; }

}  // namespace

void waitKeyOrTimeout(short n)
{
    for (short i = 0; i < n; ++i) {
        if (biosKeyWaiting())
            return;
        pc::delay(1);
    }
}

void showTitlePicture(short i)
{
    HALTIT_ASSERT(0 <= i && i <= 9);
    showPicture("haltit.raw", i, i < kOpeningPictures - 1 ? short(kOpeningCaption + i) : short(-1));
}

void showEndingPicture(short i)
{
    HALTIT_ASSERT(0 <= i && i <= 17);
    showPicture("halend.raw", i, short(kEndingCaption + i));
}

void rollCredits()
{
    GViewPort::bar(0, 0, kWidth - 1, kHeight - 1, 0);
    for (int k = 0; k < kCreditLines; ++k) {
        if (textObj)
            textObj->show_sentence(150, short(30 + 40 * k), short(kCreditLine + k), kCaptionColour,
                                   100);
        pc::delay(1000);
    }
    pc::delay(3000);
}

void startShow()
{
    if (soundObj) {
        if (cdAudio) {
            soundObj->stopTrack();
            soundObj->playTrack(isEnding ? 22 : 21);
        } else {
            soundObj->stopMusic();
            soundObj->playMusic(isEnding ? "sound\\halend.xmi" : "sound\\haltit.xmi", 1);
        }
    }
    File f("mirpal.dat");
    if (!f.open(File::kRead))
        return;
    char pal[768] = {};  // what a short file does not hold stays black
    f.read(pal, sizeof pal);
    if (GViewPort::open("Svga256", 2)) {
        videoOpen = true;
        f.close();
        GVIDEO::setPalette(pal);
    } else {
        std::printf("Vesa driver not installed!\n");
        f.close();
    }
}

void endShow()
{
    if (soundObj) {
        if (cdAudio)
            soundObj->stopTrack();
        else
            soundObj->stopMusic();
    }
    GViewPort::close();
    videoOpen = false;
    delete textObj;
    textObj = nullptr;
    delete soundObj;
    soundObj = nullptr;
}

int criticalError(unsigned deviceError, unsigned, unsigned*)
{
    shutDown();
    std::printf("ERROR: Failed to read driver %c:!!!\n", char('A' + (deviceError & 0xFF)));
    if (cdAudio)
        std::printf("Put HALDOR MUSIC CD and press any key to exit!!!\n");
    else
        std::printf("Put HALDOR DATA CD and press any key to exit!!!\n");
    std::fflush(stdout);
    biosReadKey();
    pc::delay(2000);
    std::exit(1);
}

}  // namespace haltit

int gmain(int argc, char* argv[])
{
    using namespace haltit;
    if (!enoughMemory(kLeastMemory)) {
        std::fflush(stdout);
        biosReadKey();
        return -1;
    }
    if (argc != 3) {
        std::printf("Usage:[haltit][0|1][p#######]\n");
        std::exit(1);
    }
    if (!pc::isLaunchWord(argv[2]))
        std::exit(1);

    static const bool shutDownAtExit = std::atexit(shutDown) == 0;
    (void)shutDownAtExit;
    soundObj = new (std::nothrow) GSound();
    if (!soundObj)
        return 1;
    pc::setCriticalErrorHandler(criticalError);
    cdAudio = pc::fileExists("bin\\map\\city0.sq2") ? 1 : 0;
    if (!fontFilesThere())
        shutDown();  // the renderer's message and exit follow
    textObj = new (std::nothrow) TEXT(3000, 255);
    if (!textObj) {
        shutDown();
        return 5;
    }
    isEnding = std::atoi(argv[1]) != 0 ? 1 : 0;

    startShow();
    if (!isEnding) {
        for (short i = 0; i < kOpeningPictures - 1; ++i) {
            showTitlePicture(i);
            if (escPressed())
                break;
        }
        GViewPort::bar(0, 0, kWidth - 1, kHeight - 1, 0);
        showTitlePicture(kOpeningPictures - 1);
    } else {
        for (short i = 0; i < kEndingPictures; ++i) {
            showEndingPicture(i);
            if (escPressed())
                break;
        }
        rollCredits();
    }
    endShow();
    return kFinished;
}
