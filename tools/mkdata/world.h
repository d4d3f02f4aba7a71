// The map world of the sample set: scenes ("sce2" with their layer images and cell files),
// frame files with their links, role definition files and people pictures. Each writer takes a
// description, so more cities and world areas can be added by describing them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mkdata.h"

namespace mkdata {

// The sample city scene (city0.sq2, which every city uses) and the people pictures.
void makeScenes(DataSet& set);
void makePeople(DataSet& set);  // mirel2.peo, boat.peo

// Where things are in the sample city, for the writers of the city frames and role files.
struct CityPlan {
    struct Cell {
        int x, y;
    };
    std::vector<Cell> gates;  // link cells out to the city's world area
    Cell arrive;              // where a party coming from the world area stands, facing 0
    Cell door;                // the palace door: the link into the court
    Cell front;               // where a party leaving the court stands, facing 3
    Cell keepers[5];          // barracks, weapons, armour, grain, goods
    struct Walker {
        int id;
        Cell at;  // a cell of its move points
    };
    std::vector<Walker> walkers;  // the townsfolk's move point sets, one id each
    std::vector<Cell> standing;   // places for people who stand (teachers, traders)
};
const CityPlan& cityPlan();

namespace world {

// The diamond grid of a map, with the map window's formulas: cells of W x H pixels, N x N
// cells (N = floor(mapW / W + mapH / H)); cell (cx, cy) has its left corner at
// (pixelX, pixelY) and its centre W / 2 to the right of it.
struct Grid {
    int cellW = 32, cellH = 16;
    int mapW = 1600, mapH = 1200;

    int cells() const;
    int pixelX(int cx, int cy) const;
    int pixelY(int cx, int cy) const;
    int cellX(int px, int py) const;
    int cellY(int px, int py) const;
    bool onGrid(int cx, int cy) const { return cx >= 0 && cy >= 0 && cx < cells() && cy < cells(); }
    // The cell's centre lies on the map at least `margin` pixels from every edge.
    bool inView(int cx, int cy, int margin = 0) const;
};

enum class Ground : uint8_t { Grass, Road, Plaza, Water, Sand, Field, Dirt, Floor, Carpet };
// HallDoor: a hall cell with a door in its lower right face.
enum class Thing : uint8_t { None, Wall, Tower, House, Tree, Rock, Hall, HallDoor, Pillar, Throne };

struct Point {
    int id, x, y;
};

// A scene, cell by cell. Things (layer 1) and water block a cell unless `open` says otherwise;
// cells whose centre is off the map are blocked too. The behind-layer map (SEQ) follows from
// the drawing: a role is drawn behind layer 1 where a thing in front of it would cover it.
struct SceneSpec {
    std::string file;  // the scene file under bin/map, e.g. "city0.sq2"
    std::string
        stem;  // its sub-files: stem + "a.img", "b.img", ".mvp", ".msk", ".seq", ".evt", ".sse"
    Grid grid;
    int layerCount = 2;
    int word1 = 0, word2 = 0;
    uint32_t seed = 1;            // texture noise
    std::vector<Ground> ground;   // N * N, index cy * N + cx
    std::vector<Thing> thing;     // N * N
    std::vector<uint8_t> open;    // N * N: 1 = never blocked (harbours, gates); may be empty
    std::vector<uint8_t> closed;  // N * N: 1 = blocked whatever lies there; may be empty
    std::vector<uint8_t> rise;    // N * N: pixels a hall cell stands above the others; may be empty
    std::vector<uint8_t> front;   // N * N: 1 = roles there stand before layer 1; may be empty
    std::vector<Point> mvp;       // at most 2048
    std::vector<Point> evt;       // at most 1024
    std::vector<uint8_t> sse;     // N * N values 0..3; empty: no SSE file
    bool waterBlocks = true;

    // An empty scene of the grid's size: grass, nothing on it.
    void init(const Grid& g);
    int index(int cx, int cy) const { return cy * grid.cells() + cx; }
};

// What a written scene came to, for the writers of frames and roles.
struct SceneInfo {
    std::vector<uint8_t> blocked;  // N * N
    std::vector<uint8_t> seq;      // N * N
};

SceneInfo writeScene(DataSet& set, const SceneSpec& s);

// A point file: magic, int16 count, count {id, x, y}; at most `limit` points.
std::vector<uint8_t> pointFile(const char* magic, const std::vector<Point>& points, size_t limit);
// A bit map of w x h cells, `bits` (1 or 2) bits a cell, lowest first, after magic, w and h.
std::vector<uint8_t> bitFile(const char* magic, int w, int h, const std::vector<uint8_t>& cells,
                             int bits);

struct LinkSpec {
    int flag = 0;  // event flag that must be 1 (0 = always)
    int x = 0, y = 0;
    int toX = 0, toY = 0;
    std::string frame;  // target frame file
    int facing = 1;     // arrival facing; 255 keeps it
    int backLink = 0;   // 1 = the target gets a single link back
    int isBack = 0;
    std::string roleFile = "none";
    int spare1 = 0, spare2 = 0;
};

struct FrameSpec {
    std::string name;  // under frame/, e.g. "city0.frm"
    int kind = 4;      // 0 world area, 4 city, 5 court
    int city = -1;     // city number, 2000 + area, or -1
    int music = 0;     // 0..18
    std::string sceneFile;
    std::vector<std::pair<int, std::string>> entries;  // up to 80 {value, name}
    std::vector<LinkSpec> links;                       // up to 255
};

std::vector<uint8_t> frameBytes(const FrameSpec& f);
void writeFrame(DataSet& set, const FrameSpec& f);

struct RoleSpec {
    int x = -1, y = -1;  // -1: placed by the game on the first move point of the id
    int id = 0, person = 0;
    int facing = 1;
    int kind = 0;                            // 1 = wanders
    std::vector<std::pair<int, int>> keyed;  // up to 15 {key, value}
};

std::vector<uint8_t> roleBytes(const std::vector<RoleSpec>& roles);
void writeRoles(DataSet& set, const std::string& name,
                const std::vector<RoleSpec>& roles);  // under peo/

// A people-picture file: `count` persons of 4 facings x `frames` pictures of w x h pixels,
// each drawn by `draw` into a zeroed w * h buffer (0 is transparent). The strategy game's files
// are "peo2", the role-playing mode's "peop".
using DrawPerson = std::function<void(int person, int facing, int frame, uint8_t* pixels)>;
std::vector<uint8_t> peopleBytes(int w, int h, int frames, int count, const DrawPerson& draw,
                                 const char* magic = "peo2");

// A walking figure of 32 x 64 pixels (look chosen by `person`), facing 0 up, 1 down, 2 left,
// 3 right, frames 0..3 of a stride.
constexpr int kFigureW = 32, kFigureH = 64;
void drawFigure(int person, int facing, int frame, uint8_t* pixels);
// The boat the party sails in, of the same size.
void drawBoat(int facing, int frame, uint8_t* pixels);

}  // namespace world
}  // namespace mkdata
