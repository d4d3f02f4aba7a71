#include "showbtn.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/file.h"
#include "lib/gmem.h"
#include "lib/gviewprt.h"
#include "lib/main_entry.h"
#include "pc/pc.h"

char pal[768];
char tempRawbuf[4];
char* Rawbuf = nullptr;

namespace {

constexpr int kScreenWidth = 640, kScreenHigh = 480;

// Any key; the key is taken out of the buffer.
void waitKey()
{
    pc::Regs r;
    r.setAx(0x0000);
    pc::int16(r);
}

// Reads the pixels of a w x h record into Rawbuf, keeping the part that lies on the screen (the
// blit cuts the rest anyway), so the memory needed stays one screen whatever the header says.
// Pixels the file does not hold stay 0.
void readPicture(File& f, int w, int visibleWidth, int visibleHigh)
{
    char* out = Rawbuf + 4;
    if (w == visibleWidth) {
        f.read(out, w * visibleHigh);
        return;
    }
    std::vector<char> row(static_cast<size_t>(w));
    for (int y = 0; y < visibleHigh; ++y, out += visibleWidth) {
        const int32_t got = std::max(f.read(row.data(), w), 0);
        std::memcpy(out, row.data(), size_t(std::min(got, visibleWidth)));
        if (got < w)
            return;
    }
}

}  // namespace

short init_raw()
{
    File* f = new File("mirpal.dat");
    if (!f->open(512)) {
        f->destroy();
        return 0;
    }
    f->read(pal, sizeof pal);
    if (!GViewPort::open("Svga256", 2)) {
        std::printf("Vesa driver not installed!\n");
        f->destroy();
        return 2;
    }
    f->destroy();
    GVIDEO::setPalette(pal);
    return 1;
}

short show_btn(const char* name)
{
    File* f = new File(name);
    f->trustName(true);  // the user typed it
    if (!f->open(512)) {
        // Said rather than passed over: the viewer is started by hand, and a name typed wrong
        // would otherwise only flash the graphics screen and end with the code of a show.
        std::printf("Failed to open the file %s.\n", name);
        f->destroy();
        return 0;
    }
    const int32_t length = f->size();
    const int64_t total = length >= 0 ? length : INT32_MAX;
    int64_t pos = 0;
    while (f->read(tempRawbuf, 4) == 4) {
        pos += 4;
        const int w = imageWidth(tempRawbuf), h = imageHeight(tempRawbuf);
        // A negative size would make the buffer's length nonsense: the show stops there, and
        // says why, as the viewer is started by hand on a file the user chose.
        if (w < 0 || h < 0) {
            std::printf("Bad picture size %d x %d in %s.\n", w, h, name);
            break;
        }
        const int64_t bytes = int64_t(w) * h;
        const bool truncated = bytes > total - pos;
        // A record cut short is drawn as far as it was read (the rest black) and is the last;
        // the line tells the user the file is damaged rather than the picture meant so.
        if (truncated)
            std::printf("The last picture of %s is cut short.\n", name);
        const int visibleWidth = std::min(w, kScreenWidth), visibleHigh = std::min(h, kScreenHigh);
        const unsigned visible = unsigned(visibleWidth * visibleHigh);
        Rawbuf = static_cast<char*>(GMEM::allocMem(visible + 4, "showbtn", __LINE__));
        if (!Rawbuf) {
            std::printf("Not enough memory!\n");
            break;
        }
        std::memset(Rawbuf + 4, 0, visible);
        readPicture(*f, w, visibleWidth, visibleHigh);
        putImageSize(Rawbuf, visibleWidth, visibleHigh);
        GViewPort::putImage0(0, 0, Rawbuf, 639, 479, 0, 0);
        waitKey();
        GViewPort::bar(0, 0, 639, 479, 0);
        GMEM::freeMem(Rawbuf, "showbtn", __LINE__);
        Rawbuf = nullptr;
        if (truncated)
            break;
        pos += bytes;
        if (visibleHigh < h || visibleWidth < w)
            f->at(uint32_t(pos));  // past the rows below the screen
    }
    f->destroy();
    return 1;
}

void quit_raw() { GViewPort::close(); }

int gmain(int argc, char* argv[])
{
    if (argc != 2)
        return 0;
    const short ready = init_raw();
    if (ready != 1) {
        if (ready == 0)
            std::printf("Failed to open the file mirpal.dat.\n");
        quit_raw();
        return 0;
    }
    show_btn(argv[1]);
    quit_raw();
    return 1;
}
