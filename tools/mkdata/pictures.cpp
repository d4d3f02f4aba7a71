// Picture-sequence files for the viewer: records of int16 width, int16 height and the pixels,
// back to back, no header. Drawn here in the ramps of the sample palette.
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "mkdata.h"
#include "palette.h"
#include "unifont.h"

namespace mkdata {

namespace {

// A canvas that also takes rings and Unifont text.
class Picture : public Canvas {
public:
    Picture(int w, int h, uint8_t fill = 0) : Canvas(w, h, fill) {}

    // A ring between radius r0 and r1 around (cx, cy).
    void ring(int cx, int cy, double r0, double r1, int c)
    {
        for (int y = cy - int(r1) - 1; y <= cy + int(r1) + 1; ++y)
            for (int x = cx - int(r1) - 1; x <= cx + int(r1) + 1; ++x) {
                double d = std::hypot(x - cx, y - cy);
                if (d >= r0 && d <= r1)
                    dot(x, y, c);
            }
    }
    // Text in Unifont's bitmaps, each pixel drawn as a scale x scale square; returns the width.
    int text(int x, int y, const std::string& utf8, int c, int scale = 1)
    {
        int cx = x;
        for (char32_t ch : decodeUtf8(utf8)) {
            const UniGlyph* g = unifont().find(ch);
            if (!g)
                throw Error("the Unifont file has no glyph for a character of a sample picture");
            for (int r = 0; r < 16; ++r)
                for (int k = 0; k < g->width; ++k)
                    if (g->rows[size_t(r)] & (0x8000 >> k))
                        bar(cx + k * scale, y + r * scale, cx + k * scale + scale - 1,
                            y + r * scale + scale - 1, c);
            cx += g->width * scale;
        }
        return cx - x;
    }
    static int textWidth(const std::string& utf8, int scale = 1)
    {
        int w = 0;
        for (char32_t ch : decodeUtf8(utf8))
            if (const UniGlyph* g = unifont().find(ch))
                w += g->width * scale;
        return w;
    }
    // Text with a one-pixel dark outline, readable on any background.
    void outlined(int x, int y, const std::string& utf8, int c, int scale = 1)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy)
                    text(x + dx, y + dy, utf8, pal::kBlack, scale);
        text(x, y, utf8, c, scale);
    }
    void centred(int y, const std::string& utf8, int c, int scale = 1)
    {
        outlined((width() - textWidth(utf8, scale)) / 2, y, utf8, c, scale);
    }
};

// A test card: grid, circle, colour bars, grey steps, the whole palette, marked corners.
Picture testCard()
{
    using namespace pal;
    Picture p(640, 480, uint8_t(kGrey + 3));
    for (int x = 0; x < 640; x += 40)
        p.bar(x, 0, x, 479, kGrey + 8);
    for (int y = 0; y < 480; y += 40)
        p.bar(0, y, 639, y, kGrey + 8);
    p.ring(320, 240, 196, 199, kWhite);
    const int bars[8] = {kGrey + 15,  kTextGold, kCyan + 9, kGreen + 9,
                         kPurple + 9, kRed + 9,  kBlue + 9, kBlack};
    for (int i = 0; i < 8; ++i)
        p.bar(160 + 40 * i, 140, 199 + 40 * i, 259, bars[i]);
    for (int i = 0; i < 16; ++i)
        p.bar(160 + 20 * i, 260, 179 + 20 * i, 299, kGrey + i);
    for (int i = 0; i < 256; ++i)
        p.bar(64 + 2 * i, 310, 65 + 2 * i, 329, i);
    p.bar(319, 330, 320, 400, kWhite);
    p.bar(290, 364, 349, 365, kWhite);
    // The four corners, down to the last pixel, so a cut or shifted picture shows at once.
    for (int i = 0; i < 24; ++i) {
        p.bar(0, i, 23 - i, i, kRed + 9);
        p.bar(616 + i, i, 639, i, kGreen + 9);
        p.bar(0, 479 - i, 23 - i, 479 - i, kBlue + 9);
        p.bar(616 + i, 479 - i, 639, 479 - i, kTextGold);
    }
    p.frame(0, 0, 639, 479, kWhite);
    p.centred(60, "測試圖", kTextGold, 3);
    p.centred(420, "640 x 480  256色", kWhite, 1);
    return p;
}

// Every palette entry in a 16 x 16 grid with its number.
Picture swatch()
{
    using namespace pal;
    Picture p(640, 480, kBlack);
    for (int i = 0; i < 256; ++i) {
        int x = (i % 16) * 40, y = (i / 16) * 30;
        p.bar(x + 1, y + 1, x + 38, y + 28, i);
        std::string n = std::to_string(i);
        p.outlined(x + 20 - Picture::textWidth(n) / 2, y + 7, n, kWhite);
    }
    return p;
}

// A landscape: sky, sun, two mountain ranges, a lake in the water colours, a field.
Picture landscape()
{
    using namespace pal;
    Picture p(640, 480);
    auto ridge = [](int x, double base, double a, double f, double ph) {
        return base - a * (0.6 * std::sin(x * f + ph) + 0.3 * std::sin(x * f * 2.7 + ph * 1.9) +
                           0.1 * std::sin(x * f * 7.3 + ph * 0.7));
    };
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            double far = ridge(x, 250, 70, 0.011, 1.0);
            double nearR = ridge(x, 300, 45, 0.019, 4.0);
            if (y < far) {
                double d = std::hypot(x - 470, y - 120);
                if (d < 42)
                    p.shade(x, y, kGold, 4, d / 42);
                else
                    p.shade(x, y, kBlue + 8, 8,
                            0.15 + 0.85 * y / 300.0 + (d < 90 ? (90 - d) / 300.0 : 0));
            } else if (y < nearR) {
                p.shade(x, y, kBlue + 3, 7, 0.25 + 0.75 * (1 - (y - far) / 140.0));
            } else if (y < 330) {
                p.shade(x, y, kOlive + 2, 8, 0.9 - (y - nearR) / 120.0);
            } else if (std::hypot((x - 250) / 190.0, (y - 330) / 60.0) < 1) {
                p.dot(x, y, kWater + ((x / 9 + y / 5) % 8));
            } else {
                p.shade(x, y, kGreen + 3, 8,
                        0.3 + 0.6 * (y - 330) / 150.0 + 0.06 * std::sin(x * 0.05 + y * 0.2));
            }
        }
    p.outlined(20, 440, "山水", kWhite, 2);
    return p;
}

// Lines of Chinese text on a dark gradient, as a caption screen.
Picture textScreen(const std::string& title, const std::vector<std::string>& lines, int w, int h,
                   int scale)
{
    using namespace pal;
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.shade(x, y, kBlue, 7, double(y) / h);
    p.frame(4, 4, w - 5, h - 5, kGold + 4);
    p.frame(6, 6, w - 7, h - 7, kGold + 7);
    p.centred(12 + 12 * scale, title, kTextGold, 2 * scale);
    for (size_t i = 0; i < lines.size(); ++i)
        p.centred(int(24 + 12 * scale + 32 * scale + (16 * scale + 12) * int(i)), lines[i],
                  i % 2 ? kCyan + 12 : kWhite, scale);
    return p;
}

// A small picture: a diagonal gradient in a frame.
Picture small()
{
    using namespace pal;
    Picture p(100, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            p.shade(x, y, kFire, 8, (x + 2.0 * y) / 200.0);
    p.frame(0, 0, 99, 49, kWhite);
    p.outlined(34, 17, "小圖", kWhite);
    return p;
}

}  // namespace

void makePictures(DataSet& set)
{
    Picture dot(1, 1, pal::kWhite);
    set.write("sample.seq", join({testCard(), swatch(), landscape(),
                                  textScreen("看圖程式",
                                             {"每按一鍵換一張圖片", "這是第四張，", "寫的是中文字",
                                              "接著是一張小圖，", "最後是一個點。"},
                                             640, 480, 2),
                                  small(), dot}));
    // Only in the archive: the viewer finds these through the packed file.
    set.archive("archive.seq", join({textScreen("資料包", {"這張圖片只在資料包裡"}, 320, 200, 1)}));
    set.archive("pic\\card.seq", join({testCard()}));
}

}  // namespace mkdata
