// The map picture.
#include "mappic.h"

#include <cstdio>
#include <vector>

#include "lib/file.h"
#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "pdata.h"

namespace story {

PMapPicture::PMapPicture()
{
    {
        File f("plmap.raw");
        if (!f.open(File::kRead))
            return;
    }
    std::vector<char> under(size_t(kWidth) * kHeight + 4);
    GViewPort::getImage(0, 0, kWidth - 1, kHeight - 1, under.data());
    if (!screenSave_.setData(under.data(), long(under.size()))) {
        std::printf("Not enough memory!\n");
        return;
    }
    // A picture whose size does not fit its 89,444 bytes would be drawn from past them: it is
    // not taken, and the map shows without it.
    if (!PData::readRecordPicture("plmap.raw", 0, kBytes, picture_, true) || !picture_.gets())
        picture_.reset();
}

void PMapPicture::show(short x, short y)
{
    // Without a picture or a saved screen that step alone is left out: the marker is drawn and
    // the key waited for all the same.
    if (picture_.gets())
        GViewPort::putImage1(0, 0, picture_.gets(), 639, 479, 0, 0);
    GViewPort::bar(short(x + 2), short(y + 2), short(x + 6), short(y + 6), char(255));
    biosReadKey();
    if (screenSave_.gets())
        GViewPort::putImage0(0, 0, screenSave_.gets(), 639, 479, 0, 0);
}

}  // namespace story
