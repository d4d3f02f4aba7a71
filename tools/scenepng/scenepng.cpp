// scenepng DATA_DIR FRAME OUT.png [-r ROLEFILE] [-m] [-e] [-x X -y Y -w W -h H]
// Draws the scene a frame file names, as the map window layers it: layer 0, the people behind
// layer 1, layer 1 (colour 0 transparent), the people in front. -m marks blocked cells, -e
// event cells (red) and move points (blue). A host tool for looking at data sets.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/file.h"
#include "engine/gamedata.h"
#include "engine/grole.h"
#include "engine/gscene.h"
#include "lib/gviewprt.h"
#include "pc/pc.h"
#include "scenetool.h"

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: scenepng DATA_DIR FRAME OUT.png [-r ROLEFILE] [-m] [-e] [-x X -y Y -w "
                     "W -h H]\n");
        return 2;
    }
    // The tool passes false, so this tool ignores a -l option.
    const SceneOptions o = readSceneOptions(argc, argv, false);
    View v{o.x, o.y, o.w, o.h, {}};
    pc::settings().dataDir = argv[1];

    GScene scene;
    if (!readFrame("scenepng", argv[2], scene))
        return 1;
    GameData data;
    data.setDataDir("bin\\map");
    if (!data.loadScene(scene.getSceneFile()) || !data.loadRoleFile("mirel2.peo")) {
        std::fprintf(stderr, "\nscenepng: cannot load the scene %s\n", scene.getSceneFile());
        return 1;
    }
    uint8_t pal[768] = {};
    {
        File f("mirel2.pal");
        if (!f.open(File::kRead) || f.read(pal, 768) != 768) {
            std::fprintf(stderr, "scenepng: cannot read mirel2.pal\n");
            return 1;
        }
    }

    const int mapW = data.getMapWidth(), mapH = data.getMapHeight();
    short cw, ch;
    data.getCellSize(&cw, &ch);
    // A width or height of 0 or less means up to the map's edge: with mapW 1600 and -x 400, the
    // width becomes 1200.
    if (v.w <= 0)
        v.w = mapW - v.x;
    if (v.h <= 0)
        v.h = mapH - v.y;
    v.px.assign(size_t(v.w) * size_t(v.h), 0);
    // These give the left corner of a diamond cell. With mapW 1600, cw 32 and ch 16, cell (0,0)
    // gives x = (1600 - 32) / 2 = 784 and y = 16 * (0 - 50 + 1) / 2 = -392. Every cell with cx ==
    // cy shares x 784, and y grows by 8 for each step in cx + cy.
    auto pixelX = [&](int cx, int cy) { return (mapW - cw * (cy - cx + 1)) / 2; };
    auto pixelY = [&](int cx, int cy) { return ch * (cx + cy - mapW / cw + 1) / 2; };
    auto drawLayer = [&](int layer, bool transparent) {
        GDiskArray* a = data.getLayers()[layer];
        for (int r = 0; r < v.h; ++r) {
            // Fetches one map row clipped to the view, starting 4 bytes into the layer data. The
            // length is capped at 32000 so it fits a short. When this returns null, that row of
            // the view keeps what was drawn before.
            const char* row = a->bytes(4 + (v.y + r) * mapW + v.x, short(std::min(v.w, 32000)));
            for (int c = 0; row && c < v.w; ++c)
                if (!transparent || row[c])
                    v.px[size_t(r) * size_t(v.w) + size_t(c)] = uint8_t(row[c]);
        }
    };

    std::vector<GRole> roles = readRoles(o.roleFile, 249, data.getMvp(), data.getPeople());
    // Rows are drawn top to bottom, so a role further down overlaps the ones above it. The stable
    // sort keeps file order among roles on the same cell.
    std::stable_sort(roles.begin(), roles.end(), [](const GRole& a, const GRole& b) {
        return a.getY() != b.getY() ? a.getY() < b.getY() : a.getX() < b.getX();
    });
    auto roleLayer = [&](const GRole& r) {
        // With no seq bits, every role is drawn behind layer 1. Otherwise an SSE value of 2 forces
        // the role behind, 1 forces it in front, and any other value leaves the choice to the seq
        // map.
        if (!data.getSeqBits())
            return 0;
        const short sse = data.getSse().at(r.getX(), r.getY());
        return sse == 2 ? 0 : sse == 1 ? 1 : data.getSeq().at(r.getX(), r.getY());
    };
    auto drawRoles = [&](int layer) {
        for (const GRole& r : roles) {
            if (!r.isActive() || roleLayer(r) != layer)
                continue;
            const char* pic = r.image();
            if (!pic)
                continue;
            // The picture's top left is placed at the cell's left corner x, 66 pixels above its y.
            drawPicture(v, pic, pixelX(r.getX(), r.getY()), pixelY(r.getX(), r.getY()) - 66);
        }
    };
    drawLayer(0, false);
    drawRoles(0);
    drawLayer(1, true);
    drawRoles(1);

    const int n = data.getCells();
    // The loop only runs when -m or -e was given.
    for (int cy = 0; cy < n && (o.marks || o.events); ++cy)
        for (int cx = 0; cx < n; ++cx) {
            // The dot marks the cell's centre, cw / 2 to the right of its left corner.
            const int x = pixelX(cx, cy) + cw / 2, y = pixelY(cx, cy);
            if (o.marks && data.getMsk().at(short(cx), short(cy)))
                v.dot(x, y, 246);
            if (o.events && data.getEvt()->idAt(short(cx), short(cy)) >= 0)
                for (int d = -2; d <= 2; ++d) {
                    v.dot(x + d, y, 246);
                    v.dot(x, y + d, 246);
                }
            if (o.events) {
                // Scans every move point for every cell. The blue dot sits one pixel down and to
                // the right, so a red dot at the centre stays visible.
                for (int i = 0; i < data.getMvp()->count(); ++i)
                    if (data.getMvp()->getX(short(i)) == cx &&
                        data.getMvp()->getY(short(i)) == cy && data.getMvp()->getId(short(i)) >= 0)
                        v.dot(x + 1, y + 1, 245);
            }
        }
    // The tool's exit code is whatever finishPng returns.
    return finishPng("scenepng", argv[3], v, pal);
}
