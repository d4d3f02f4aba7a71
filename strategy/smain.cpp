// The strategy program's entry: it checks the machine, finds the data, opens the screen, and
// then plays game after game (title menu, new game or load, the event loop) until the player
// quits or wins. The critical-error handler and the emergency exits live here too.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/gsound.h"
#include "lib/dpmi.h"
#include "lib/file.h"
#include "lib/gnotifir.h"
#include "lib/gvideo.h"
#include "lib/gviewprt.h"
#include "lib/main_entry.h"
#include "lib/text.h"
#include "pc/pc.h"
#include "smain.h"
#include "sview.h"

namespace {

constexpr uint32_t kLeastMemory = 5000000;
constexpr int32_t kScreenBufferBytes = 307204;
constexpr int kWon = 66;

// A question at (250, 180) and its answers below it; Esc takes the first answer.
short ask(short question, short first, short count, short perLine)
{
    textObj->show_sentence(250, 180, question, char(255), char(perLine));
    int16_t items[8];
    for (short i = 0; i < count; ++i)
        items[i] = short(first + i);
    const short r = mapView->chooseItem(250, 200, items, count, mapView);
    GViewPort::bar(250, 180, 450, 200, 0);
    return r < 0 ? short(0) : r;
}

// The scene data on the hard disk (loose or in the archive): music then comes from the CD.
bool isHardDiskInstall()
{
    File f("bin\\map\\city0.sq2");
    return f.open(File::kRead) != 0;
}

void freeBuffers()
{
    for (char*& b : screenBuffers) {
        delete[] b;
        b = nullptr;
    }
}

// The song and the sounds stop before the sound object goes.
void releaseSound()
{
    if (soundObj) {
        sdata().stopSong();
        soundObj->stopSounds();
        delete soundObj;
        soundObj = nullptr;
    }
}

// A start that cannot go on gives back the sound and text objects it made as well as the
// buffers, so that a later start in the same process does not leave them behind.
void releaseStart()
{
    releaseSound();
    delete textObj;
    textObj = nullptr;
    freeBuffers();
}

// One pass: a game from the title menu to its end. false when the pass could not start.
bool playOnce(int pass, int* failure)
{
    SData& sd = sdata();
    sdState.song = 14;
    // The title song plays on every pass whatever musicOn holds, where playing it as any other
    // song would ask the switch: the switch is read before the reset below sets it, so on the
    // first pass it holds nothing yet (0) and the title would be silent at every start; and
    // the game the reset begins turns the music on again anyway. The last game's song is
    // stopped first: the sound library starts no song while one plays.
    sd.stopSong();
    if (soundObj) {
        if (hardDiskInstall)
            soundObj->playTrack(16);
        else
            soundObj->playMusic((std::string("sound\\") + MUSIC_NAME[14]).c_str(), 1);
    }
    if (!sd.newGameReset()) {
        GViewPort::close();
        std::printf("Failed to read data!\n");
        *failure = -1;
        return false;
    }
    if (!sd.loadInterfacePictures()) {
        GViewPort::close();
        std::printf("Failed to load image!\n");
        *failure = -1;
        return false;
    }
    mapView = new SView(nullptr);
    GViewPort::fadeIn(2, 0);

    if (!quitRequested) {
        const int16_t menu[3] = {672, 673, 674};
        const short choice = mapView->chooseItem(250, 200, menu, 3, mapView);
        if (choice <= 0) {
            const short difficulty = ask(595, 596, 3, 10);
            const short events = ask(599, 600, 2, 10);
            const short scenario = ask(602, 603, 6, 20);
            if (pass > 1)
                sd.enterScene(0);
            sdState.scenario = scenario;
            sdState.difficulty = difficulty;
            sdState.eventsOn = events == 0 ? 1 : 0;
            sd.scenarioSetUp();
            const short entered = sd.enterScene(-1);
            // Scene data that cannot be read end the program with -1, a failure, where they
            // ended it with 0: that is the code of a player who quit, which the launcher
            // passes on as its own, so the failure would be reported as success.
            if (entered == SData::kSceneDataFailed) {
                mapView->destroy();
                GViewPort::close();
                *failure = -1;
                return false;
            }
            if (entered == 1) {
                mapView->setupScene();
                GViewPort::fadeOut(2, 0);
                GViewPort::bar(0, 0, 639, 479, 0);
                mapView->show();
                GViewPort::fadeIn(2, 0);
                GNotifier::setKeySpeed(0, 0);
                notifier().start();
            }
        } else if (choice == 1) {
            sd.scenarioSetUp();
            if (mapView->loadList(1) == 1) {
                GNotifier::setKeySpeed(0, 0);
                notifier().start();
            }
        } else {
            quitRequested = 1;
        }
    }
    if (!gameWon) {
        mapView->destroy();
        mapView = nullptr;
    }
    GViewPort::fadeOut(2, 0);
    GViewPort::bar(0, 0, 639, 479, 0);
    return true;
}

}  // namespace

int criticalError(unsigned deviceError, unsigned, unsigned*)
{
    const char drive = char('A' + (deviceError & 0xFF));
    std::printf("ERROR: Failed to read data from driver %c:!!!\n", drive);
    std::fflush(stdout);  // seen while the key is awaited
    if (mapView) {
        GViewPort::bar(170, 280, 470, 320, char(103));
        if (textObj)
            textObj->show_sentence(180, 285, 823, char(255), 10);
        char text[16];
        std::snprintf(text, sizeof text, "Driver %c:", drive);
        GViewPort::outTextXY(180, 310, text, 255);
    }
    biosReadKey();
    GViewPort::close();
    std::printf("ERROR: Failed to read data from driver %c:!!!\n", drive);
    std::fflush(stdout);
    std::exit(1);
}

void fatal(int n)
{
    std::printf("brk %d\n", n);
    std::fflush(stdout);
    std::exit(1);
}

void fatal2(const char* text)
{
    std::printf("%s\n", text);
    std::exit(255);
}

void seedRandomFromTime() { pc::srand(unsigned(pc::secondsSince1970())); }

int gmain(int, char*[])
{
    pc::setCriticalErrorHandler(criticalError);
    seedRandomFromTime();
    SData& sd = sdata();

    GViewPort::close();
    if (!enoughMemory(kLeastMemory))
        return -1;
    if (sd.cdDrive() == ' ') {
        std::printf("ERROR: can not find CDROM!\n");
        return -2;
    }
    if (isHardDiskInstall()) {
        hardDiskInstall = 1;
    } else {
        hardDiskInstall = 0;
        char path[32];
        std::snprintf(path, sizeof path, "%c:\\bin\\map\\city0.sq2", sd.cdDrive());
        File f(path);
        if (!f.open(File::kRead)) {
            std::printf("Please put the game cdrom in your cdrom device!\n");
            return -1;
        }
    }
    for (char*& b : screenBuffers) {
        b = new (std::nothrow) char[kScreenBufferBytes];
        if (!b) {
            freeBuffers();
            std::printf("Failed to alloc memory!\n");
            return -1;
        }
        putImageSize(b, 640, 480);
    }
    textObj = new (std::nothrow) TEXT(3000, 255);
    if (!textObj) {
        freeBuffers();
        std::printf("Falied to init text object!\n");
        return -1;
    }
    soundObj = new GSound();
    notifier().useMouse(0);
    if (!GViewPort::open("Svga256", 2)) {
        releaseStart();
        return -1;
    }
    {
        File f("mirel2.pal");
        if (!f.open(File::kRead) || f.read(gamePalette, 768) != 768) {
            GViewPort::close();
            releaseStart();
            std::printf("Failed to open the pal file.\n");
            return -1;
        }
    }
    GVIDEO::setPalette(reinterpret_cast<const char*>(gamePalette));
    GViewPort::fadeOut(2, 0);

    quitRequested = 0;
    int pass = 0, failure = 0;
    while (!quitRequested && !gameWon) {
        ++pass;
        if (!playOnce(pass, &failure)) {
            releaseStart();
            return failure;
        }
    }
    if (gameWon && mapView) {
        mapView->destroy();
        mapView = nullptr;
    }
    GViewPort::close();
    releaseSound();
    freeBuffers();
    return gameWon ? kWon : 0;
}
