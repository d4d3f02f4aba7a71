// The role-playing mode's interface pictures: any bytes as one of its picture files, the others
// whole, read the way the mode reads them: "menu.dat" (11 pictures), "baseimg.dat" (1),
// "border.dat" (6) and "put1.dat" (1) together, "stat.dat" (16), or a record of a file of fixed
// records (portraits, equipment). The input's first byte chooses the file, the next four the
// record's offset and size. Whatever was read and kept holds the pixels its size says, and a
// picture of the files read picture by picture is of a size the view port can draw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "lib/rimage.h"
#include "pc/le.h"
#include "story/pdata.h"

namespace {

// n pictures of 3 x 2.
std::string pictures(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += fuzz::le16(3) + fuzz::le16(2) + std::string(6, char(i + 1));
    return s;
}

// A picture of a file read picture by picture is one the view port can draw; a record handed
// over whole may be of any size, as long as it holds its pixels.
void check(const RImage& p, bool drawable = true)
{
    if (p.width() < 0 || p.high() < 0 ||
        (drawable && (p.width() > RImage::kMaxWidth || p.high() > RImage::kMaxHigh)))
        std::abort();
    if (p.width() > 0 && p.high() > 0) {
        const char* b = const_cast<RImage&>(p).gets();
        if (!b || le::get16(b) != p.width() || le::get16(b + 2) != p.high())
            std::abort();
        (void)(volatile char)b[4 + size_t(p.width()) * size_t(p.high()) - 1];
    }
}

template <size_t N>
void checkAll(const RImage (&pics)[N])
{
    for (const RImage& p : pics)
        check(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    static story::PData& pdata = story::pdataObj();  // the objects over the fuzz directory
    if (size < 5)
        return 0;
    const std::string file(reinterpret_cast<const char*>(data + 5), size - 5);
    const char* const ui[4] = {"menu.dat", "baseimg.dat", "border.dat", "put1.dat"};
    const int counts[4] = {11, 1, 6, 1};
    for (int i = 0; i < 4; ++i)
        fuzz::put(ui[i], pictures(counts[i]));
    story::StoryObjects& o = story::objects();
    const int which = data[0] % 6;
    if (which < 4) {
        fuzz::put(ui[which], file);
        const short ok = pdata.loadUiPictures();
        checkAll(o.menuPictures);
        check(o.basePicture);
        checkAll(o.borderPictures);
        check(o.equipPicture);
        // Every picture of a read that passed is whole and of a drawable size.
        if (ok && (o.basePicture.width() < 1 || o.equipPicture.width() < 1))
            std::abort();
    } else if (which == 4) {
        fuzz::put("stat.dat", file);
        const short ok = pdata.loadStatPictures();
        checkAll(o.statPictures);
        if (ok)
            for (const RImage& p : o.statPictures)
                if (p.width() < 1 || p.high() < 1)
                    std::abort();
        pdata.freeStatPictures();
    } else {
        fuzz::put("plgood.dat", file);
        const int32_t offset = le::get16(data + 1), record = le::get16(data + 3);
        if (story::PData::readRecordPicture("plgood.dat", offset, record, o.portrait) &&
            4 + int64_t(o.portrait.width()) * o.portrait.high() > record)
            std::abort();
        check(o.portrait, false);
    }
    return 0;
}
