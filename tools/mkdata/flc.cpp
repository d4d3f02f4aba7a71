// Animations: a soldier that jumps out of hiding and one FLI (an explosion), drawn in the
// sample palette's ramps on colour 0 (shown transparent where the games overlay them), and the
// role-playing mode's role clips with their sounds.
#include <cmath>
#include <string>
#include <vector>

#include "flcenc.h"
#include "media.h"
#include "palette.h"

namespace mkdata {

namespace {

using flcenc::Pixels;

void disc(Pixels& px, int w, int h, double cx, double cy, double r, int inner, int outer)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= r)
                px[size_t(y * w + x)] = uint8_t(d < r * 0.6 ? inner : outer);
        }
}

// A fire ball growing and breaking into a ring that fades; `hue` picks the ramp.
std::vector<Pixels> explosion(int w, int h, int frames, int hue)
{
    std::vector<Pixels> out;
    for (int f = 0; f < frames; ++f) {
        Pixels px(size_t(w * h), 0);
        double t = double(f + 1) / frames;
        double r = (w / 2 - 2) * std::sqrt(t);
        int shade = 15 - int(t * 12);
        disc(px, w, h, w / 2.0, h / 2.0, r, hue + shade, hue + shade / 2);
        if (t > 0.5)
            disc(px, w, h, w / 2.0, h / 2.0, r * (t - 0.4), 0, 0);  // the hole
        out.push_back(std::move(px));
    }
    return out;
}

// A soldier (head, body, spear) rising from the ground and stepping forward.
std::vector<Pixels> soldier(int w, int h, int frames)
{
    std::vector<Pixels> out;
    for (int f = 0; f < frames; ++f) {
        Pixels px(size_t(w * h), 0);
        int rise = std::min(f, frames / 2) * (h / 2) / (frames / 2);
        int x0 = w / 2 - 8 + (f > frames / 2 ? f - frames / 2 : 0) * 2;
        int top = h - 8 - rise;
        auto rect = [&](int x, int y, int rw, int rh, int c) {
            for (int yy = std::max(0, y); yy < std::min(h - 6, y + rh); ++yy)
                for (int xx = std::max(0, x); xx < std::min(w, x + rw); ++xx)
                    px[size_t(yy * w + xx)] = uint8_t(c);
        };
        disc(px, w, h, x0 + 8, top + 6, 5, pal::kSkin + 9, pal::kSkin + 6);
        rect(x0 + 2, top + 12, 12, 22, pal::kRed + 9);
        rect(x0 + 16, top - 6, 2, 40, pal::kGrey + 12);
        for (int x = 0; x < w; ++x)
            for (int y = h - 6; y < h; ++y)
                px[size_t(y * w + x)] = uint8_t(pal::kOlive + 6 + (x / 3 + y) % 4);
        out.push_back(std::move(px));
    }
    return out;
}

// A role clip: the element's light in a dark round window; it flickers and goes out (`won`
// false) or grows into a ring that fills the window (`won` true).
std::vector<Pixels> roleClip(int size, int frames, int hue, bool won)
{
    std::vector<Pixels> out;
    const double c = size / 2.0;
    for (int f = 0; f < frames; ++f) {
        const double t = double(f) / (frames - 1);
        Pixels px(size_t(size * size), uint8_t(pal::kGrey + 1));
        disc(px, size, size, c, c, c - 4, pal::kGrey + 3, pal::kGold + 2);
        disc(px, size, size, c, c, c - 8, pal::kGrey + 2, pal::kGrey + 2);
        if (won) {
            disc(px, size, size, c, c, 12 + (c - 22) * t, hue + 14, hue + 9);
            if (t > 0.3)
                disc(px, size, size, c, c, (c - 22) * (t - 0.3), pal::kWhite, hue + 15);
        } else {
            const double r = 40 * (1 - t) + (f % 2) * 4;
            if (r > 2)
                disc(px, size, size, c, c, r, hue + 10 - int(t * 8), hue + 6 - int(t * 5));
        }
        out.push_back(std::move(px));
    }
    return out;
}

}  // namespace

void makeRoleClips(DataSet& set)
{
    const Palette palette = makePalette(false);
    Palette rgb8{};
    for (size_t i = 0; i < rgb8.size(); ++i)
        rgb8[i] = uint8_t(palette[i] << 2 | palette[i] >> 4);
    // Fire, water, wind, earth, thunder: the stones' and the books' order.
    const int hues[5] = {pal::kRed, pal::kCyan, pal::kGreen, pal::kOlive, pal::kGold};
    for (int n = 0; n < 5; ++n)
        for (bool won : {false, true}) {
            const std::string name = "clip" + std::to_string(n + 1) + (won ? "b" : "a");
            set.write(
                "mov/" + name + ".flc",
                flcenc::encode(true, 200, 200, roleClip(200, 12, hues[n], won), 70, rgb8.data()));
            set.write("wav/" + name + ".wav", wavEffect("story " + name));
        }
}

void makeMovies(DataSet& set)
{
    const Palette palette = makePalette(false);
    Palette rgb8{};
    for (size_t i = 0; i < rgb8.size(); ++i)
        rgb8[i] = uint8_t(palette[i] << 2 | palette[i] >> 4);

    set.write("mov/man2.flc", flcenc::encode(true, 64, 96, soldier(64, 96, 8), 70, rgb8.data()));
    // An FLI: 1/70-second speed, 6-bit palette, byte deltas.
    set.write("mov/spark.fli",
              flcenc::encode(false, 48, 48, explosion(48, 48, 6, pal::kCyan), 5, palette.data()));
}

}  // namespace mkdata
