// The map picture.
#include "mappic.h"

#include <cstdio>
#include <vector>

#include "lib/gnotifir.h"
#include "lib/gviewprt.h"
#include "pdata.h"

namespace story {

PMapPicture::PMapPicture()
{
    if (!PData::readRecordPicture("plmap.raw", 0, kBytes, picture_) || !picture_.gets()) {
        picture_.reset();
        return;
    }
    std::vector<char> under(size_t(kWidth) * kHeight + 4);
    GViewPort::getImage(0, 0, kWidth - 1, kHeight - 1, under.data());
    if (!screenSave_.setData(under.data(), long(under.size()))) {
        std::printf("Not enough memory!\n");
        picture_.reset();
    }
}

void PMapPicture::show(short x, short y)
{
    if (!picture_.gets() || !screenSave_.gets())
        return;
    GViewPort::putImage1(0, 0, picture_.gets(), 639, 479, 0, 0);
    GViewPort::bar(short(x + 2), short(y + 2), short(x + 6), short(y + 6), char(255));
    biosReadKey();
    GViewPort::putImage0(0, 0, screenSave_.gets(), 639, 479, 0, 0);
}

}  // namespace story
