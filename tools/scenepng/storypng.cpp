// storypng DATA_DIR FRAME OUT.png [-r ROLEFILE] [-l LAYER] [-m] [-e] [-x X -y Y -w W -h H]
// Draws a tile scene of the role-playing mode's data set, as the play window layers it: layer 0,
// the upper layers' cells that stand behind roles (seq 2), the people of the role file, then
// the upper layers' cells in front of them. -l draws one layer alone (every cell of it, colour
// 0 as black); -m marks blocked cells (mask) in red, -e event points in red with their codes
// and move points in blue. The rectangle (-x -y -w -h) is in cells. A host tool for looking at
// data sets.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/grole.h"
#include "engine/gscene.h"
#include "lib/file.h"
#include "lib/gviewprt.h"
#include "pc/pc.h"
#include "scenetool.h"
#include "story/gamedata.h"

namespace {

// The text of a small number in 3x5 dots, for the event codes.
void digits(View& v, int x, int y, int n, uint8_t c)
{
    static const char* const glyph[10] = {"111101101101111", "010110010010111", "111001111100111",
                                          "111001111001111", "101101111001001", "111100111001111",
                                          "111100111101111", "111001001001001", "111101111101111",
                                          "111101111001111"};
    const std::string s = std::to_string(n);
    for (size_t k = 0; k < s.size(); ++k)
        for (int i = 0; i < 15; ++i)
            if (glyph[s[k] - '0'][i] == '1')
                v.dot(x + int(k) * 4 + i % 3, y + i / 3, c);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: storypng DATA_DIR FRAME OUT.png [-r ROLEFILE] [-l LAYER] [-m] "
                     "[-e] [-x X -y Y -w W -h H]\n");
        return 2;
    }
    const SceneOptions o = readSceneOptions(argc, argv, true);
    const int only = o.layer, cx0 = o.x, cy0 = o.y;
    int cw = o.w, ch = o.h;
    pc::settings().dataDir = argv[1];

    GScene scene;
    if (!readFrame("storypng", argv[2], scene))
        return 1;
    story::StoryGameData data;
    data.setDataDir("map");
    if (!data.load(scene.getSceneFile(), "story.peo")) {
        std::fprintf(stderr, "\nstorypng: cannot load the scene %s\n", scene.getSceneFile());
        return 1;
    }
    story::GCellArray& cells = *data.getCells();
    const int tw = cells.tileWidth(), th = cells.tileHeight();
    const int mapW = data.getMapWidth(), mapH = data.getMapHeight();
    if (cw <= 0)
        cw = mapW - cx0;
    if (ch <= 0)
        ch = mapH - cy0;
    View v{cx0 * tw, cy0 * th, cw * tw, ch * th, {}};
    v.px.assign(size_t(v.w) * size_t(v.h), 0);

    auto cellImage = [&](int layer, int x, int y) -> int {
        story::StoryDiskArray* a = data.getLayer(short(layer));
        return a ? a->word(int32_t(y) * mapW + x) : -1;
    };
    auto drawCell = [&](int layer, int x, int y, bool transparent) {
        const char* t = cells.tile(short(cellImage(layer, x, y)));
        if (!t)
            return;
        for (int py = 0; py < th; ++py)
            for (int px = 0; px < tw; ++px)
                if (uint8_t c = uint8_t(t[4 + py * tw + px]); c || !transparent)
                    v.dot(x * tw + px, y * th + py, c);
    };
    auto drawLayer = [&](int layer, bool transparent, int seqWanted) {
        for (int y = cy0; y < cy0 + ch && y < mapH; ++y)
            for (int x = cx0; x < cx0 + cw && x < mapW; ++x) {
                const int s = layer == 0 ? -1 : data.seqAt(short(layer), short(x), short(y));
                if (seqWanted < 0 || (seqWanted == 2) == (s == 2))
                    drawCell(layer, x, y, transparent);
            }
    };

    if (only >= 0) {
        if (only >= data.getLayerCount()) {
            std::fprintf(stderr, "storypng: the scene has %d layers\n", data.getLayerCount());
            return 1;
        }
        drawLayer(only, false, -1);
    } else {
        drawLayer(0, false, -1);
        for (int k = 1; k < data.getLayerCount(); ++k)
            drawLayer(k, true, 2);
        std::vector<GRole> roles = readRoles(o.roleFile, 163, data.getMvp(), data.getPeople());
        std::stable_sort(roles.begin(), roles.end(),
                         [](const GRole& a, const GRole& b) { return a.getY() < b.getY(); });
        for (const GRole& r : roles) {
            const char* pic = r.isActive() ? r.image() : nullptr;
            if (!pic)
                continue;  // the people of the other people files are not drawn here
            drawPicture(v, pic, r.getX() * tw, (r.getY() + 1) * th - imageHeight(pic));
        }
        for (int k = 1; k < data.getLayerCount(); ++k)
            drawLayer(k, true, 0);
    }
    for (int y = cy0; y < cy0 + ch && y < mapH && (o.marks || o.events); ++y)
        for (int x = cx0; x < cx0 + cw && x < mapW; ++x) {
            const int px = x * tw, py = y * th;
            if (o.marks && data.maskAt(short(x), short(y)))
                for (int d = 0; d < tw; ++d) {
                    v.dot(px + d, py + d * th / tw, 246);
                    v.dot(px + tw - 1 - d, py + d * th / tw, 246);
                }
            if (o.events && data.getEvt()->idAt(short(x), short(y)) >= 0) {
                for (int d = 0; d < tw; ++d) {
                    v.dot(px + d, py, 246);
                    v.dot(px + d, py + th - 1, 246);
                }
                digits(v, px + 2, py + 2, data.getEvt()->idAt(short(x), short(y)), 255);
            }
            if (o.events && data.getMvp()->idAt(short(x), short(y)) >= 0)
                for (int d = 0; d < 6; ++d)
                    v.dot(px + tw - 8 + d, py + th - 8 + d, 245);
        }
    return finishPng("storypng", argv[3], v, cells.palette());
}
