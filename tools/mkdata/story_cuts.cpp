// The role-playing mode's cut-scenes: the one-shot movies the scripts play at a role's place
// (mov\*.mv with their .mg frames), the FLC clips they play over the screen (mov\*.flc), their
// sounds, the extra role files the triggers and the events bring (peo\*.rle), and the places
// only a made-up link reaches: the big map, the special scene, the inner hall and the demo's
// places (frame\*.frm with their map\ tile data).
//
// Every picture is drawn so that a person sees what happens: a figure that falls ill or rises in
// light, a bolt, an explosion, an arrow, a flower opening, a swirl where someone vanishes.
// Colour 0 is transparent wherever the programs lay these over the map.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "canvas.h"
#include "flcenc.h"
#include "media.h"
#include "palette.h"
#include "story.h"
#include "world.h"

namespace mkdata {

namespace {

constexpr double kPi = std::numbers::pi;

// ---------------------------------------------------------------------------------------------
// Drawing helpers.

// A person of the mode's people set (32 x 64) laid over the canvas at (x, y), colour 0 clear.
// `squash` < 1 draws it shorter, standing on the same feet.
void figure(Canvas& c, int x, int y, int person, int facing, int frame, double squash = 1.0)
{
    std::vector<uint8_t> px(size_t(world::kFigureW * world::kFigureH), 0);
    world::drawFigure(person, facing, frame, px.data());
    const int h = std::max(1, int(world::kFigureH * squash));
    for (int yy = 0; yy < h; ++yy) {
        const int sy = yy * world::kFigureH / h;
        for (int xx = 0; xx < world::kFigureW; ++xx)
            if (const uint8_t v = px[size_t(sy * world::kFigureW + xx)])
                c.dot(x + xx, y + world::kFigureH - h + yy, v);
    }
}

// A ring between radii r0 and r1.
void ring(Canvas& c, double cx, double cy, double r0, double r1, int colour)
{
    for (int y = int(cy - r1) - 1; y <= int(cy + r1) + 1; ++y)
        for (int x = int(cx - r1) - 1; x <= int(cx + r1) + 1; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = dx * dx + dy * dy;
            if (d >= r0 * r0 && d <= r1 * r1)
                c.dot(x, y, colour);
        }
}

// A thick line of `width` pixels.
void stroke(Canvas& c, double x0, double y0, double x1, double y1, double width, int colour)
{
    const int n = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        c.ellipse(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, width / 2, colour);
    }
}

// A star of four points.
void sparkle(Canvas& c, int x, int y, int size, int colour)
{
    c.bar(x - size, y, x + size, y, colour);
    c.bar(x, y - size, x, y + size, colour);
    c.dot(x, y, pal::kWhite);
}

// Points of a small deterministic scatter, for sparks and smoke.
uint32_t mix(uint32_t a, uint32_t b)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 13);
}

// A fire ball at (cx, cy) for t in 0..1: it grows, turns to a ring of smoke and thins out.
void blast(Canvas& c, double cx, double cy, double size, double t, uint32_t seed)
{
    const double r = size * std::sqrt(std::min(1.0, t * 1.6));
    if (t < 0.75) {
        c.ellipse(cx, cy, r, r * 0.9, pal::kFire + 2 + int(t * 6));
        c.ellipse(cx, cy, r * 0.7, r * 0.6, pal::kFire + 8);
        c.ellipse(cx, cy - r * 0.1, r * 0.4, r * 0.35, pal::kWhite);
    }
    if (t > 0.4) {
        const double s = (t - 0.4) / 0.6;
        ring(c, cx, cy - s * size * 0.3, r * (0.6 + 0.4 * s), r, pal::kGrey + 6 - int(s * 4));
    }
    for (uint32_t k = 0; k < 14; ++k) {  // sparks thrown out
        const double a = double(mix(seed, k) % 628) / 100.0;
        const double d = size * (0.3 + 1.1 * t) * (0.6 + double(mix(seed, k + 40) % 40) / 100.0);
        if (t < 0.9)
            c.bar(int(cx + d * std::cos(a)), int(cy + d * std::sin(a)),
                  int(cx + d * std::cos(a)) + 1, int(cy + d * std::sin(a)) + 1, pal::kGold + 1);
    }
}

// A bolt of light from (x0, y0) to (x1, y1), its head at t of the way with a tail behind.
void bolt(Canvas& c, double x0, double y0, double x1, double y1, double t, int hue)
{
    const double hx = x0 + (x1 - x0) * t, hy = y0 + (y1 - y0) * t;
    const double tail = std::max(0.0, t - 0.35);
    stroke(c, x0 + (x1 - x0) * tail, y0 + (y1 - y0) * tail, hx, hy, 6, hue + 6);
    stroke(c, x0 + (x1 - x0) * tail, y0 + (y1 - y0) * tail, hx, hy, 2, hue + 12);
    c.ellipse(hx, hy, 9, 9, hue + 9);
    c.ellipse(hx, hy, 5, 5, pal::kWhite);
}

// An arrow of `length` pixels pointing from its tail (x0, y0) toward (x1, y1).
void arrow(Canvas& c, double x0, double y0, double x1, double y1, double length)
{
    const double d = std::hypot(x1 - x0, y1 - y0);
    const double ux = (x1 - x0) / d, uy = (y1 - y0) / d;
    const double hx = x0 + ux * length, hy = y0 + uy * length;
    stroke(c, x0, y0, hx, hy, 2, pal::kSkin + 4);
    for (int k = 0; k < 3; ++k) {  // the fletching
        const double fx = x0 + ux * (2 + 3 * k), fy = y0 + uy * (2 + 3 * k);
        c.line(int(fx), int(fy), int(fx - 5 * ux + 4 * uy), int(fy - 5 * uy - 4 * ux), pal::kWhite);
        c.line(int(fx), int(fy), int(fx - 5 * ux - 4 * uy), int(fy - 5 * uy + 4 * ux), pal::kWhite);
    }
    for (int k = 0; k < 7; ++k)  // the head
        c.line(int(hx - ux * k + uy * k / 2), int(hy - uy * k - ux * k / 2),
               int(hx - ux * k - uy * k / 2), int(hy - uy * k + ux * k / 2), pal::kGrey + 13);
}

// ---------------------------------------------------------------------------------------------
// One-shot movies: a still ".mv" descriptor of one sequence whose frames play once, each frame
// drawn whole.

struct Shot {
    const char* name;
    int w, h, frames;
    std::function<void(Canvas&, int frame, double t)> draw;  // t from 0 to 1 over the frames
};

void writeShot(DataSet& set, const Shot& s)
{
    Bytes d;
    d.raw("movc", 4);
    d.i16(0);  // id: no movie of the map, nothing touches it
    d.i16(0);
    d.u16(uint32_t(s.w));
    d.u16(uint32_t(s.h));
    d.u8(8);
    d.i16(s.frames);
    d.i16(0);
    d.i16(0);  // still
    d.i16(1);
    d.i16(0);
    d.i16(1);
    d.i16(s.frames);
    d.zeros(32);  // no steps
    d.i16(0);     // period
    d.i16(0);
    d.i16(0);
    d.i16(0);     // first sequence
    d.zeros(12);  // start (0, 0): the scripts place it; no area
    if (d.size() != 79)
        throw Error(std::string("movie ") + s.name + ": the descriptor header is not 79 bytes");
    d.text(std::string(s.name) + ".mg", 40);
    set.write(std::string("mov/") + s.name + ".mv", d.data());

    Bytes g;
    for (int f = 0; f < s.frames; ++f) {
        Canvas c(s.w, s.h, 0);
        s.draw(c, f, s.frames > 1 ? double(f) / (s.frames - 1) : 1.0);
        g.i16(0);
        g.i16(0);
        g.i16(0);
        g.raw(c.pixels());
    }
    set.write(std::string("mov/") + s.name + ".mg", g.data());
}

// The leader falls ill: dark mist gathers round him and he sinks to his knees.
void illness(Canvas& c, double t, int hue)
{
    const double sink = std::min(1.0, t * 1.4);
    figure(c, 64, 52, 0, 1, 0, 1.0 - 0.35 * sink);
    for (int k = 0; k < 18; ++k) {
        const double a = k * 2 * kPi / 18 + t * 5;
        const double r = 62 - 30 * t + 6 * std::sin(k * 1.7);
        c.ellipse(80 + r * std::cos(a), 90 + r * 0.6 * std::sin(a), 7, 5, hue + 3 + k % 4);
    }
    if (t > 0.5)
        for (int k = 0; k < 6; ++k)  // drops of sweat, or of poison
            c.ellipse(72 + 5 * k, 58 + 6 * ((k * 7 + int(t * 20)) % 5), 1.5, 2.5, hue + 10);
}

// The leader rises in a column of light.
void rising(Canvas& c, double t, int hue)
{
    const double lift = 36 * t;
    for (int y = 0; y < 160; ++y) {  // the column, brighter at its heart
        const int half = 24 + int(6 * std::sin(y * 0.2 + t * 8));
        c.bar(80 - half, y, 80 + half, y, hue + 4);
        c.bar(80 - half / 2, y, 80 + half / 2, y, hue + 8);
    }
    for (int k = 0; k < 8; ++k) {
        const int y = int(150 - std::fmod(k * 21 + t * 140, 150));
        sparkle(c, 60 + (k * 13) % 40, y, 3, pal::kWhite);
    }
    ring(c, 80, 116, 20 + 10 * t, 24 + 10 * t, pal::kWhite);
    figure(c, 64, int(52 - lift), 0, 1, 0);
}

void makeShots(DataSet& set)
{
    const std::vector<Shot> shots = {
        {"dm", 160, 160, 12, [](Canvas& c, int, double t) { illness(c, t, pal::kPurple); }},
        {"dm2", 160, 160, 12, [](Canvas& c, int, double t) { illness(c, t, pal::kGreen); }},
        {"up", 160, 160, 12, [](Canvas& c, int, double t) { rising(c, t, pal::kGold); }},
        {"up2", 160, 160, 12, [](Canvas& c, int, double t) { rising(c, t, pal::kCyan); }},
        // A leap: up out of the cell and down again, the sound with the thirteenth frame.
        {"jump", 40, 128, 16,
         [](Canvas& c, int f, double t) {
             const int y = 40 - int(38 * std::sin(kPi * t));
             c.ellipse(20, 124, 12 - 6 * std::sin(kPi * t), 3, pal::kGrey + 3);  // the shadow
             figure(c, 4, y, 0, 1, f % 4);
         }},
        // Bolts: up, down, left, right of the role (the role's cell inside each picture).
        {"att0", 80, 160, 10,
         [](Canvas& c, int, double t) { bolt(c, 40, 150, 40, 8, t, pal::kCyan); }},
        {"att1", 80, 160, 10,
         [](Canvas& c, int, double t) { bolt(c, 40, 30, 40, 150, t, pal::kCyan); }},
        {"att2", 120, 80, 10,
         [](Canvas& c, int, double t) { bolt(c, 100, 60, 6, 60, t, pal::kCyan); }},
        {"att3", 120, 80, 10,
         [](Canvas& c, int, double t) { bolt(c, 10, 60, 114, 60, t, pal::kCyan); }},
        // Role 49 strikes at everyone: rings of fire and forks of lightning from where he
        // stands (140, 220).
        {"attall", 280, 280, 8,
         [](Canvas& c, int, double t) {
             for (int k = 0; k < 3; ++k) {
                 const double r = 30 + 110 * std::fmod(t + k / 3.0, 1.0);
                 ring(c, 140, 220, r, r + 5, pal::kFire + 4 + 3 * k);
             }
             for (int k = 0; k < 5; ++k) {
                 double x = 140, y = 210;
                 const double a = -kPi / 2 + (k - 2) * 0.55;
                 for (int s = 0; s < 6; ++s) {
                     const double nx = x + 22 * std::cos(a) + ((s + k) % 2 ? 9 : -9),
                                  ny = y + 22 * std::sin(a);
                     stroke(c, x, y, nx, ny, 2, pal::kWhite);
                     x = nx;
                     y = ny;
                 }
             }
             c.ellipse(140, 220, 16 + 6 * t, 16 + 6 * t, pal::kGold + 1);
         }},
        // An explosion over the role's cell, which lies at (60..100, 100..140).
        {"expl", 160, 160, 12, [](Canvas& c, int, double t) { blast(c, 80, 104, 58, t, 7); }},
        // A finger of light rises from the leader, then a great one points down at him.
        {"fing1", 40, 120, 10,
         [](Canvas& c, int, double t) {
             const int top = 110 - int(104 * t);
             c.bar(16, top, 23, 110, pal::kGold + 2);
             c.bar(18, top, 21, 110, pal::kWhite);
             c.ellipse(20, top, 6, 6, pal::kWhite);
         }},
        {"fing2", 300, 200, 8,
         [](Canvas& c, int, double t) {
             const int tip = 20 + int(150 * std::min(1.0, t * 1.3));
             c.bar(128, 0, 171, tip - 20, pal::kGold + 3);  // the finger
             c.bar(136, 0, 163, tip - 20, pal::kGold + 1);
             c.ellipse(150, tip - 20, 22, 20, pal::kGold + 1);
             c.ellipse(150, tip - 34, 12, 8, pal::kGold + 4);  // the nail
             if (t > 0.7)
                 for (int k = 0; k < 3; ++k)
                     ring(c, 150, 175, 10 + 16 * k * (t - 0.6) * 3, 13 + 16 * k * (t - 0.6) * 3,
                          pal::kWhite);
         }},
        // A great head appears in the sky and speaks.
        {"bighd", 320, 240, 6,
         [](Canvas& c, int f, double t) {
             const double s = 0.4 + 0.6 * std::min(1.0, t * 1.5);
             c.ellipse(160, 120, 110 * s, 118 * s, pal::kSkin + 9);
             c.ellipse(160, 120 - 80 * s, 112 * s, 50 * s, pal::kGrey + 2);  // the hair
             for (int side : {-1, 1}) {
                 c.ellipse(160 + side * 40 * s, 120 - 10 * s, 14 * s, 8 * s, pal::kWhite);
                 c.ellipse(160 + side * 40 * s, 120 - 10 * s, 6 * s, 6 * s, pal::kGrey + 1);
             }
             c.ellipse(160, 120 + 60 * s, 30 * s, (f % 2 ? 12 : 5) * s, pal::kRed + 4);  // speaking
         }},
        // An arrow drops onto role 50 (its cell at 10..50, 100..140); another flies in from
        // the right at role 49 (its cell at 0..40 of the picture).
        {"arr", 60, 140, 10,
         [](Canvas& c, int, double t) {
             const double y = -10 + 100 * t;
             arrow(c, 30, y, 30, y + 40, 34);
         }},
        {"arr2", 120, 60, 8,
         [](Canvas& c, int, double t) {
             const double x = 118 - 64 * t;  // its head stops in the role
             arrow(c, x, 30, x - 40, 30, 34);
         }},
        // A flower opens.
        {"flower", 200, 200, 10,
         [](Canvas& c, int, double t) {
             const int top = 190 - int(110 * std::min(1.0, t * 2));
             c.bar(98, top, 101, 190, pal::kLeaf + 8);
             c.ellipse(84, 160, 14, 5, pal::kLeaf + 10);
             c.ellipse(116, 150, 14, 5, pal::kLeaf + 10);
             if (t > 0.4) {
                 const double open = (t - 0.4) / 0.6;
                 for (int k = 0; k < 8; ++k) {
                     const double a = k * kPi / 4;
                     c.ellipse(100 + 34 * open * std::cos(a), top + 34 * open * std::sin(a),
                               8 + 14 * open, 8 + 14 * open, pal::kRed + 10 + k % 2);
                 }
                 c.ellipse(100, top, 10 + 6 * open, 10 + 6 * open, pal::kGold + 1);
             } else {
                 c.ellipse(100, top, 8, 12, pal::kRed + 8);
             }
         }},
    };
    for (const Shot& s : shots)
        writeShot(set, s);
}

// ---------------------------------------------------------------------------------------------
// FLC clips, played over the screen with colour 0 clear.

using flcenc::Pixels;

struct Clip {
    const char* name;
    int w, h, frames;
    std::function<void(Canvas&, int frame, double t)> draw;
};

// Someone vanishes: a swirl of light gathers round where he stood (72..104, 96..160 of the
// picture), rises and scatters.
void vanishing(Canvas& c, double t, int hue)
{
    for (int k = 0; k < 24; ++k) {
        const double a = k * 2 * kPi / 24 + t * 9;
        // Drawn in, then thrown apart as it rises.
        const double r = t < 0.5 ? 34 * (1 - 2 * t) + 8 : 8 + 120 * (t - 0.5);
        const double y = 140 - 120 * t * (0.5 + (k % 5) / 8.0);
        const double dot = 3.5 - 2.5 * t;
        c.ellipse(90 + r * std::cos(a), y + r * 0.3 * std::sin(a), dot, dot, hue + 8 + k % 6);
    }
    if (t < 0.5)
        c.ellipse(90, 128, 22 * (1 - 2 * t) + 2, 34 * (1 - 2 * t) + 2, hue + 12);
    for (int k = 0; k < 6; ++k)
        sparkle(c, 40 + int(mix(uint32_t(hue), uint32_t(k)) % 100),
                int(180 - 170 * t - (mix(uint32_t(hue), uint32_t(k + 9)) % 40)), 3, pal::kWhite);
}

// A spirit comes down on the leader (who stands at about 280..320, 240..280): it sinks into
// him (`enters`) or breaks apart above him.
void spirit(Canvas& c, double t, bool enters)
{
    const double y = 30 + 200 * std::min(1.0, t * 1.4);
    if (enters || t < 0.6) {
        const double s = enters && t > 0.7 ? 1 - (t - 0.7) / 0.3 : 1.0;
        c.ellipse(300, y, 26 * s + 1, 34 * s + 1, pal::kCyan + 10);
        c.ellipse(292, y - 8, 4, 5, pal::kGrey + 1);
        c.ellipse(308, y - 8, 4, 5, pal::kGrey + 1);
        for (int k = 0; k < 5; ++k)  // its trailing wisps
            stroke(c, 284 + 8 * k, y + 30 * s, 280 + 10 * k + 6 * std::sin(t * 9 + k), y + 60 * s,
                   3, pal::kCyan + 7);
    } else {
        const double s = (t - 0.6) / 0.4;
        for (int k = 0; k < 12; ++k) {
            const double a = k * kPi / 6;
            c.ellipse(300 + 90 * s * std::cos(a), y + 60 * s * std::sin(a), 6 * (1 - s) + 1,
                      6 * (1 - s) + 1, pal::kCyan + 6);
        }
    }
    if (enters && t > 0.7)
        ring(c, 300, 260, 20 + 60 * (t - 0.7), 24 + 60 * (t - 0.7), pal::kWhite);
}

void makeClips(DataSet& set)
{
    std::vector<Clip> clips;
    const int vanishHues[5] = {pal::kCyan, pal::kAmber, pal::kPurple, pal::kGreen, pal::kBlue};
    static const char* const runs[5] = {"run1", "run2", "run3", "run4", "run5"};
    for (int n = 0; n < 5; ++n) {
        const int hue = vanishHues[n];
        clips.push_back(
            {runs[n], 180, 200, 12, [hue](Canvas& c, int, double t) { vanishing(c, t, hue); }});
    }
    // Role 34's paper: a sheet tumbles from his hand (at 320..360, 150) up and to the left.
    clips.push_back({"b01", 400, 240, 14, [](Canvas& c, int f, double t) {
                         const double x = 330 - 280 * t, y = 140 - 100 * std::sin(kPi * t);
                         const double w = 18 * std::abs(std::cos(f * 0.9)) + 4;
                         c.bar(int(x - w), int(y - 14), int(x + w), int(y + 14), pal::kSkin + 14);
                         for (int k = -8; k <= 8; k += 5)  // lines of writing
                             c.bar(int(x - w + 3), int(y + k), int(x + w - 3), int(y + k),
                                   pal::kGrey + 5);
                     }});
    // A light falls on role 40 (at 50..90, 80..120).
    clips.push_back({"b02", 140, 160, 10, [](Canvas& c, int, double t) {
                         const int bottom = int(150 * std::min(1.0, t * 1.5));
                         c.bar(55, 0, 85, bottom, pal::kGold + 3);
                         c.bar(63, 0, 77, bottom, pal::kWhite);
                         if (t > 0.6)
                             ring(c, 70, 130, 20 * t, 20 * t + 4, pal::kGold + 1);
                     }});
    // Blades cross where the fight is.
    clips.push_back(
        {"b03", 240, 320, 10, [](Canvas& c, int f, double t) {
             const double a = t * kPi;
             stroke(c, 120 - 100 * std::cos(a), 160 - 100 * std::sin(a), 120 + 100 * std::cos(a),
                    160 + 100 * std::sin(a), 4, pal::kGrey + 14);
             stroke(c, 120 + 100 * std::cos(a), 160 - 100 * std::sin(a), 120 - 100 * std::cos(a),
                    160 + 100 * std::sin(a), 4, pal::kGrey + 14);
             if (f % 3 == 2)
                 blast(c, 120, 160, 40, 0.3, uint32_t(f));
         }});
    // Role 34 goes up in smoke (he stood at 160..200, 150..190) that drifts away.
    clips.push_back({"b04", 360, 240, 12, [](Canvas& c, int, double t) {
                         for (int k = 0; k < 12; ++k) {
                             // Each puff leaves the place a little after the one before and
                             // drifts up and to the left, growing and thinning till it is gone.
                             const double s = t * 1.2 - k * 0.06;
                             if (s < 0 || s >= 1)
                                 continue;
                             const double x = 180 - 150 * s * (0.6 + 0.2 * (k % 3)) + 6 * (k % 2),
                                          y = 176 - 150 * s - 4 * (k % 4);
                             c.ellipse(x, y, 9 + 16 * s, 7 + 11 * s, pal::kGrey + 13 - int(s * 8));
                         }
                     }});
    // A ring of light closes round role 47 (at 0..40, 40..80).
    clips.push_back({"b05", 80, 100, 10, [](Canvas& c, int, double t) {
                         const double r = 40 - 22 * t;
                         ring(c, 20, 60, r, r + 4, pal::kGold + 1);
                         ring(c, 20, 60, r * 0.6, r * 0.6 + 2, pal::kWhite);
                     }});
    // A bird flies across, flapping.
    clips.push_back({"bird", 120, 100, 12, [](Canvas& c, int f, double t) {
                         const double x = 10 + 100 * t, y = 60 - 30 * t;
                         const double up = f % 2 ? -14 : 10;
                         c.ellipse(x, y, 10, 5, pal::kGrey + 4);
                         c.ellipse(x + 9, y - 3, 4, 4, pal::kGrey + 4);
                         c.dot(int(x + 13), int(y - 3), pal::kGold + 1);
                         stroke(c, x - 2, y, x - 14, y + up, 3, pal::kGrey + 6);
                         stroke(c, x + 2, y, x + 10, y + up, 3, pal::kGrey + 6);
                     }});
    // Chains close round role 51 (at 30..70, 70..110) and a lock snaps shut.
    clips.push_back({"n0033", 100, 120, 10, [](Canvas& c, int, double t) {
                         for (int k = 0; k < 8; ++k) {
                             const double a = k * kPi / 4 + (1 - t) * 3;
                             const double r = 60 - 36 * t;
                             c.ellipse(50 + r * std::cos(a), 85 + r * 0.7 * std::sin(a), 5, 3,
                                       pal::kGrey + 10);
                         }
                         if (t > 0.7) {
                             c.bar(42, 86, 58, 100, pal::kGold + 2);
                             ring(c, 50, 86, 5, 8, pal::kGrey + 11);
                         }
                     }});
    // Lightning over the fight.
    clips.push_back(
        {"n0041", 480, 360, 8, [](Canvas& c, int f, double) {
             for (int bolt = 0; bolt < 2; ++bolt) {  // two forks a frame
                 double x = 100 + 40 * f + 170 * bolt, y = 10;
                 for (int s = 0; s < 9; ++s) {
                     const double nx = x + double(mix(uint32_t(f * 2 + bolt), uint32_t(s)) % 80) -
                                       40.0,
                                  ny = y + 36;
                     stroke(c, x, y, nx, ny, 8, pal::kCyan + 8);
                     stroke(c, x, y, nx, ny, 3, pal::kWhite);
                     x = nx;
                     y = ny;
                 }
                 ring(c, x, y, 6, 16 + 4 * (f % 3), pal::kCyan + 12);  // it strikes
             }
         }});
    clips.push_back({"n0080", 360, 320, 12, [](Canvas& c, int, double t) { spirit(c, t, true); }});
    clips.push_back({"n0081", 360, 320, 12, [](Canvas& c, int, double t) { spirit(c, t, false); }});
    // Role 10 (at 60..100, 94..134): power gathers, he strikes, it bursts.
    clips.push_back({"z0088", 160, 160, 10, [](Canvas& c, int, double t) {
                         for (int k = 0; k < 12; ++k) {
                             const double a = k * kPi / 6 + t * 2;
                             const double r = 70 * (1 - t) + 10;
                             c.ellipse(80 + r * std::cos(a), 100 + r * std::sin(a), 4, 4,
                                       pal::kPurple + 10);
                         }
                     }});
    clips.push_back({"z0089", 160, 160, 10,
                     [](Canvas& c, int, double t) { bolt(c, 80, 100, 150, 10, t, pal::kPurple); }});
    clips.push_back(
        {"z0090", 160, 160, 10, [](Canvas& c, int, double t) { blast(c, 80, 100, 60, t, 90); }});

    const Palette palette = makePalette(false);
    Palette rgb8{};
    for (size_t i = 0; i < rgb8.size(); ++i)
        rgb8[i] = uint8_t(palette[i] << 2 | palette[i] >> 4);
    for (const Clip& cl : clips) {
        std::vector<Pixels> frames;
        for (int f = 0; f < cl.frames; ++f) {
            Canvas c(cl.w, cl.h, 0);
            cl.draw(c, f, double(f) / (cl.frames - 1));
            frames.push_back(c.pixels());
        }
        set.write(std::string("mov/") + cl.name + ".flc",
                  flcenc::encode(true, cl.w, cl.h, frames, 70, rgb8.data()));
    }
}

// ---------------------------------------------------------------------------------------------
// Extra role files: who stands where when a trigger or an event brings them. Roles of the
// mode's people set are drawn as their own number; carriers (500..) and the boat (550) take
// their own sets.

world::RoleSpec role(int id, int x, int y, int facing = 1, int talk = 0)
{
    world::RoleSpec r;
    r.x = x;
    r.y = y;
    r.id = id;
    r.person = id >= 550 ? 0 : id >= 500 ? id - 500 : id >= 170 ? 90 + id % 10 : id;
    r.facing = facing;
    if (talk > 0)
        r.keyed = {{0, talk}};
    return r;
}

void makeExtraRoles(DataSet& set)
{
    using R = std::vector<world::RoleSpec>;
    const std::vector<std::pair<std::string, R>> files = {
        // The start (scene 1, the leader begins at 54, 84).
        {"god2.rle", {role(2, 56, 80), role(51, 57, 80)}},
        {"god4.rle", {role(4, 54, 90, 0)}},
        {"god5.rle", {role(34, 50, 88), role(37, 51, 88), role(40, 52, 88)}},
        {"god7.rle", {role(8, 58, 86, 2)}},
        {"god9.rle", {role(17, 48, 84, 3)}},
        {"god10.rle", {role(4, 58, 84, 2)}},
        {"god13.rle", {role(18, 48, 86, 3)}},
        {"god14.rle", {role(27, 60, 88, 2)}},
        {"god15.rle", {role(30, 60, 82, 2)}},
        // Scene 1's and 704's stand-in, hidden as it comes.
        {"empty.rle", {role(77, 3, 3)}},
        {"empty2.rle", {role(77, 3, 3)}},
        // The town (scene 0) and its gates (scene 4): carriers ride the party along.
        {"uk.rle", {role(501, 77, 5), role(502, 74, 5), role(503, 80, 8), role(504, 71, 8)}},
        {"big3.rle", {role(66, 24, 26, 0, 131)}},
        {"big5.rle", {role(31, 20, 20), role(32, 21, 20), role(33, 22, 20)}},
        {"big6.rle", {role(5, 104, 8, 2), role(6, 98, 12, 3)}},
        {"big7.rle", {role(51, 14, 12, 3)}},
        {"boat.rle", {role(550, 24, 30, 0)}},
        {"boat2.rle", {role(550, 24, 10, 1)}},
        // The forest (scene 2) and the houses.
        {"vesko3.rle", {role(4, 25, 11), role(7, 25, 12)}},
        {"vesko5.rle", {role(49, 8, 10, 3), role(51, 8, 11, 3)}},
        {"vesko6.rle", {role(27, 15, 18, 0)}},
        {"vesko7.rle", {role(4, 15, 18, 0)}},
        {"vesko8.rle", {role(74, 22, 11), role(15, 26, 11)}},
        {"vesko9.rle", {role(50, 8, 10, 3), role(51, 8, 11, 3)}},
        {"vesko10.rle", {role(5, 22, 12, 1)}},
        {"vesko11.rle", {role(37, 8, 10, 3)}},
        {"vesko14.rle", {role(28, 18, 6)}},
        {"groom3.rle", {role(72, 20, 20, 0)}},
        {"groom4.rle", {role(24, 20, 20, 0)}},
        {"groom5.rle", {role(31, 19, 12), role(32, 20, 12), role(33, 21, 12)}},
        {"mem2_2.rle", {role(1, 12, 8), role(3, 14, 8, 2)}},
        // The scenes' own extra files (named after the scene they come to).
        {"meet12.rle", {role(34, 15, 10), role(37, 16, 10), role(40, 17, 10)}},
        {"ambush13.rle",
         {role(200, 20, 4), role(201, 22, 4), role(202, 24, 4), role(203, 26, 4),
          role(204, 28, 4)}},
        {"cave8.rle", {role(60, 20, 12)}},
        {"port4.rle", {role(8, 80, 10, 1, 0)}},
        {"town6.rle", {role(2, 22, 12)}},
        {"gate301.rle", {role(67, 50, 44, 1, 146)}},
        {"hall3.rle", {role(31, 18, 14), role(32, 20, 14), role(33, 22, 14)}},
        {"hall3b.rle", {role(65, 20, 16)}},
        {"yard5.rle", {role(9, 18, 20)}},
        {"btl5.rle", {role(20, 18, 12)}},
        // The finale in the garden (scene 14) and the groups that came along.
        {"final1.rle", {role(3, 19, 10)}},
        {"final2.rle", {role(9, 21, 10)}},
        {"fin15.rle", {role(15, 14, 12), role(16, 15, 12)}},
        {"fin6.rle", {role(6, 17, 12)}},
        {"fin12.rle", {role(12, 23, 12), role(13, 24, 12), role(14, 25, 12)}},
        {"fin18.rle", {role(18, 27, 12)}},
        {"fin2.rle", {role(2, 12, 12)}},
        // What the events bring.
        {"ev12.rle", {role(31, 36, 10)}},
        {"ev13.rle", {role(32, 40, 14, 2), role(33, 40, 15, 2)}},
        {"ev16.rle", {role(26, 10, 10)}},
        {"ev19.rle", {role(62, 12, 10)}},
        {"ev50.rle", {role(32, 20, 16, 0)}},
        {"ev54.rle", {role(40, 17, 24)}},
        {"ev57.rle", {role(8, 20, 20, 0)}},
        {"ev58.rle", {role(22, 20, 12)}},
        {"ev75.rle", {role(2, 20, 12)}},
        {"ev80.rle", {role(37, 25, 10, 2)}},
        {"ev82.rle", {role(27, 8, 10, 3), role(28, 8, 11, 3)}},
        {"ev84.rle", {role(65, 24, 10, 2), role(9, 24, 11, 2)}},
        {"ev89.rle", {role(47, 8, 12, 3)}},
        {"ev94.rle", {role(37, 18, 12)}},
        {"ev98.rle", {role(8, 20, 12)}},
        // The places only made-up links reach.
        {"ins.rle", {role(15, 72, 38), role(13, 70, 38), role(14, 74, 38)}},
        {"oldhome.rle", {role(11, 152, 111, 3), role(10, 154, 108, 1)}},
        {"demo1.rle", {role(2, 17, 20, 3), role(5, 23, 20, 2)}},
        {"demo3.rle", {role(12, 10, 6)}},
        {"demo3b.rle", {role(14, 10, 4, 2)}},
    };
    for (const auto& [name, roles] : files)
        world::writeRoles(set, name, roles);
}

// ---------------------------------------------------------------------------------------------
// Places reached by made-up links, on the tiles of map\world.cel.

// Scene numbers of these places: none that a trigger tests.
constexpr int kBigMapScene = 700, kInnerHallScene = 705, kSpecialScene = 706;
constexpr int kDemoScenes[4] = {801, 802, 803, 804};

namespace tile {
constexpr int kGrass = 0, kFlowers = 8, kPath = 12, kSand = 16, kFloor = 20, kBoards = 24,
              kWater = 32, kWall = 48, kFence = 52, kTrunk = 60, kCanopy = 61, kRock = 64,
              kRoof = 70, kHouse = 74, kDoor = 76;
}

bool blocks(int t)
{
    return (t >= tile::kWater && t < tile::kWater + 8) ||
           (t >= tile::kWall && t < tile::kFence + 2) || t == tile::kTrunk ||
           (t >= 62 && t < tile::kRock + 4) || (t >= tile::kRoof && t <= tile::kDoor);
}

struct Place {
    int number, mapNo;
    std::string stem;
    int w, h;
    std::vector<int16_t> ground, upper;
    std::vector<uint8_t> seq;

    Place(int n, std::string s, int width, int height, int fill)
        : number(n),
          mapNo(n),
          stem(std::move(s)),
          w(width),
          h(height),
          ground(size_t(w * h), int16_t(fill)),
          upper(size_t(w * h), -1),
          seq(size_t(w * h), 0)
    {
        for (int y = 0; y < h; ++y)  // a little variety in the ground
            for (int x = 0; x < w; ++x)
                if (fill == tile::kGrass || fill == tile::kFloor || fill == tile::kBoards)
                    ground[at(x, y)] =
                        int16_t(fill + int(mix(uint32_t(x * 131 + y), uint32_t(n)) % 4));
    }
    size_t at(int x, int y) const { return size_t(y * w + x); }
    bool in(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    void floor(int x0, int y0, int x1, int y1, int t, int variants = 1)
    {
        for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x) {
                ground[at(x, y)] =
                    int16_t(t + int(mix(uint32_t(x), uint32_t(y)) % uint32_t(variants)));
                clear(x, y);
            }
    }
    // Nothing over the cell; a tree goes whole, trunk and crown.
    void clear(int x, int y)
    {
        if (upper[at(x, y)] == tile::kTrunk && y > 0)
            upper[at(x, y - 1)] = -1;
        if (upper[at(x, y)] == tile::kCanopy && y + 1 < h && upper[at(x, y + 1)] == tile::kTrunk)
            upper[at(x, y + 1)] = -1;
        upper[at(x, y)] = -1;
    }
    void put(int x, int y, int t)
    {
        if (in(x, y)) {
            upper[at(x, y)] = int16_t(t);
            seq[at(x, y)] = t == tile::kCanopy ? 0 : 2;
        }
    }
    void tree(int x, int y)
    {
        if (in(x, y) && in(x, y - 1) && upper[at(x, y)] < 0 && upper[at(x, y - 1)] < 0) {
            put(x, y, tile::kTrunk);
            put(x, y - 1, tile::kCanopy);
        }
    }
    void walls()
    {
        for (int x = 0; x < w; ++x) {
            put(x, 0, tile::kWall + x % 4);
            put(x, h - 1, tile::kWall + x % 4);
        }
        for (int y = 0; y < h; ++y) {
            put(0, y, tile::kWall + y % 4);
            put(w - 1, y, tile::kWall + y % 4);
        }
    }
    void woods(int density, uint32_t seed)
    {
        for (int x = 0; x < w; x += 2) {
            tree(x, 1);
            tree(x, h - 1);
        }
        for (int y = 3; y < h - 1; y += 2) {
            tree(0, y);
            tree(w - 1, y);
        }
        for (int y = 3; y < h - 2; ++y)
            for (int x = 2; x < w - 2; ++x)
                if (int(mix(seed + uint32_t(y), uint32_t(x)) % 100) < density &&
                    ground[at(x, y)] < tile::kPath)
                    tree(x, y);
    }
    void house(int x0, int y0, int width)
    {
        for (int x = x0; x < x0 + width; ++x) {
            put(x, y0, tile::kRoof + (x - x0) % 4);
            put(x, y0 + 1, x == x0 + width / 2 ? tile::kDoor : tile::kHouse + (x - x0) % 2);
        }
    }
    bool free(int x, int y) const
    {
        return !blocks(ground[at(x, y)]) && (upper[at(x, y)] < 0 || !blocks(upper[at(x, y)]));
    }
};

std::vector<uint8_t> layerBytes(const Place& p, const std::vector<int16_t>& cells)
{
    Bytes b;
    b.raw("map ", 4);
    b.i16(p.w);
    b.i16(p.h);
    for (int16_t v : cells)
        b.i16(v);
    return b.data();
}

void writePlace(DataSet& set, const Place& p, int music)
{
    std::vector<uint8_t> blocked(size_t(p.w * p.h));
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            blocked[p.at(x, y)] = !p.free(x, y);
    const std::string dir = "map/";
    Bytes head;
    head.raw("scen", 4);
    head.i16(2);
    head.i16(p.w);
    head.i16(p.h);
    head.text("world.cel", 40);
    head.text(p.stem + "0.map", 40);
    head.text(p.stem + "1.map", 40);
    head.text(p.stem + "1.seq", 40);
    head.text("", 40);
    head.text(p.stem + ".mvp", 40);
    head.text(p.stem + ".evt", 40);
    head.text(p.stem + ".msk", 40);
    head.u8('$');
    set.write(dir + p.stem + ".scn", head.data());
    set.write(dir + p.stem + "0.map", layerBytes(p, p.ground));
    set.write(dir + p.stem + "1.map", layerBytes(p, p.upper));
    set.write(dir + p.stem + "1.seq", world::bitFile("seq ", p.w, p.h, p.seq, 2));
    set.write(dir + p.stem + ".mvp", world::pointFile("mvp:", {}, 32767));
    set.write(dir + p.stem + ".evt", world::pointFile("evt:", {}, 32767));
    set.write(dir + p.stem + ".msk", world::bitFile("mask", p.w, p.h, blocked, 1));
    world::FrameSpec f;
    f.name = p.stem + ".frm";
    f.kind = p.mapNo;
    f.city = p.number;
    f.music = music;
    f.sceneFile = p.stem + ".scn";
    world::writeFrame(set, f);
}

void makePlaces(DataSet& set)
{
    // The big map: fields, a river with a ford and hills; the party crosses it hidden, arriving
    // at (101, 5).
    {
        Place p(kBigMapScene, "bigmap2", 120, 40, tile::kGrass);
        p.floor(0, 18, 119, 20, tile::kWater, 8);
        p.floor(96, 18, 106, 20, tile::kSand, 4);  // the ford
        p.floor(101, 0, 101, 39, tile::kPath, 4);
        for (int k = 0; k < 24; ++k)
            p.put(int(mix(uint32_t(k), 3) % 90) + 2, int(mix(uint32_t(k), 5) % 14) + 2,
                  tile::kRock + k % 4);
        p.woods(8, 700);
        p.floor(98, 2, 104, 8, tile::kGrass, 8);
        p.floor(101, 2, 101, 17, tile::kPath, 4);
        writePlace(set, p, 24);
    }
    // The special scene: an old home in the hills; the party arrives at (159, 111) facing left.
    {
        Place p(kSpecialScene, "oldhome", 168, 120, tile::kGrass);
        p.woods(10, 706);
        p.floor(140, 100, 165, 116, tile::kGrass, 8);
        p.floor(140, 111, 165, 111, tile::kPath, 4);
        p.house(146, 104, 7);
        p.floor(149, 106, 149, 110, tile::kPath, 4);
        p.floor(156, 106, 160, 109, tile::kFlowers, 4);
        writePlace(set, p, 21);
    }
    // The inner hall: a long floor up to where role 15 waits; in at (72, 44).
    {
        Place p(kInnerHallScene, "ins", 84, 52, tile::kFloor);
        p.walls();
        for (int y = 4; y < 48; y += 6)
            for (int x : {66, 78})
                p.put(x, y, tile::kWall + 1);
        p.floor(70, 34, 74, 46, tile::kBoards, 1);
        writePlace(set, p, 26);
    }
    // The demo's places: a village green (in at 20, 26), a forest road (16, 9), a hall (8, 11)
    // and its garden behind (8, 9).
    {
        Place p(kDemoScenes[0], "demo1", 40, 32, tile::kGrass);
        p.woods(6, 801);
        p.floor(20, 12, 20, 31, tile::kPath, 4);
        p.floor(6, 21, 34, 21, tile::kPath, 4);
        p.floor(15, 18, 25, 20, tile::kGrass, 8);  // where the two wait
        p.house(4, 17, 6);
        p.house(27, 17, 6);
        writePlace(set, p, 22);
    }
    {
        Place p(kDemoScenes[1], "demo2", 32, 20, tile::kGrass);
        p.woods(30, 802);
        p.floor(1, 8, 30, 10, tile::kGrass, 8);
        p.floor(1, 9, 30, 9, tile::kPath, 4);
        writePlace(set, p, 24);
    }
    {
        Place p(kDemoScenes[2], "demo3", 24, 20, tile::kBoards);
        p.walls();
        p.floor(8, 2, 8, 18, tile::kFloor, 1);
        for (int y = 3; y < 18; y += 4) {
            p.put(5, y, tile::kWall + 2);
            p.put(11, y, tile::kWall + 2);
        }
        writePlace(set, p, 27);
    }
    {
        Place p(kDemoScenes[3], "demo3b", 24, 20, tile::kGrass);
        p.woods(0, 804);
        p.floor(2, 2, 21, 17, tile::kFlowers, 4);
        p.floor(8, 2, 8, 17, tile::kPath, 4);
        p.floor(14, 6, 19, 10, tile::kWater, 8);
        writePlace(set, p, 23);
    }
}

void makeSounds(DataSet& set)
{
    for (const char* n : {"ill",   "jump", "fly",   "appear",  "consult", "bomb",   "arrow",
                          "god",   "don",  "paper", "fight2",  "g01",     "g04",    "g05",
                          "light", "lock", "catch", "babycry", "outbody", "inbody", "doulou"})
        set.write(std::string("wav/") + n + ".wav", wavEffect(std::string("story ") + n));
}

}  // namespace

void makeStoryCuts(DataSet& set)
{
    makeShots(set);
    makeClips(set);
    makeSounds(set);
    makeExtraRoles(set);
    makePlaces(set);
}

}  // namespace mkdata
