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
#include "pngout.h"

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: scenepng DATA_DIR FRAME OUT.png [-r ROLEFILE] [-m] [-e] [-x X -y Y -w "
                     "W -h H]\n");
        return 2;
    }
    std::string roleFile = std::string(argv[2]).substr(0, std::string(argv[2]).rfind('.')) + ".rle";
    bool marks = false, events = false;
    View v;
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "-m")
            marks = true;
        else if (a == "-e")
            events = true;
        else if (a == "-r" && hasValue)
            roleFile = argv[++i];
        else if (a == "-x" && hasValue)
            v.x = std::atoi(argv[++i]);
        else if (a == "-y" && hasValue)
            v.y = std::atoi(argv[++i]);
        else if (a == "-w" && hasValue)
            v.w = std::atoi(argv[++i]);
        else if (a == "-h" && hasValue)
            v.h = std::atoi(argv[++i]);
    }
    pc::settings().dataDir = argv[1];

    GScene scene;
    {
        File f(std::string("frame\\") + argv[2]);
        if (!f.open(File::kRead) || !scene.read(&f)) {
            std::fprintf(stderr, "scenepng: cannot read the frame file %s\n", argv[2]);
            return 1;
        }
    }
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
    if (v.w <= 0)
        v.w = mapW - v.x;
    if (v.h <= 0)
        v.h = mapH - v.y;
    v.px.assign(size_t(v.w) * size_t(v.h), 0);
    auto pixelX = [&](int cx, int cy) { return (mapW - cw * (cy - cx + 1)) / 2; };
    auto pixelY = [&](int cx, int cy) { return ch * (cx + cy - mapW / cw + 1) / 2; };
    auto drawLayer = [&](int layer, bool transparent) {
        GDiskArray* a = data.getLayers()[layer];
        for (int r = 0; r < v.h; ++r) {
            const char* row = a->bytes(4 + (v.y + r) * mapW + v.x, short(std::min(v.w, 32000)));
            for (int c = 0; row && c < v.w; ++c)
                if (!transparent || row[c])
                    v.px[size_t(r) * size_t(v.w) + size_t(c)] = uint8_t(row[c]);
        }
    };

    std::vector<GRole> roles;
    {
        File f(std::string("peo\\") + roleFile);
        std::vector<ROLE_RECORD> records;
        if (f.open(File::kRead))
            records = readRoleFile(f, 249);
        roles.resize(records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            ROLE_RECORD r = records[i];
            if (r.x == -1 || r.y == -1) {
                short x, y;
                if (!data.getMvp()->find(r.id, &x, &y))
                    continue;
                r.x = x;
                r.y = y;
            }
            roles[i].setup(&r, data.getPeople());
        }
    }
    std::stable_sort(roles.begin(), roles.end(), [](const GRole& a, const GRole& b) {
        return a.getY() != b.getY() ? a.getY() < b.getY() : a.getX() < b.getX();
    });
    auto roleLayer = [&](const GRole& r) {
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
            const int w = imageWidth(pic), h = imageHeight(pic);
            const int x0 = pixelX(r.getX(), r.getY()), y0 = pixelY(r.getX(), r.getY()) - 66;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (uint8_t c = uint8_t(pic[4 + y * w + x]))
                        v.dot(x0 + x, y0 + y, c);
        }
    };
    drawLayer(0, false);
    drawRoles(0);
    drawLayer(1, true);
    drawRoles(1);

    const int n = data.getCells();
    for (int cy = 0; cy < n && (marks || events); ++cy)
        for (int cx = 0; cx < n; ++cx) {
            const int x = pixelX(cx, cy) + cw / 2, y = pixelY(cx, cy);
            if (marks && data.getMsk().at(short(cx), short(cy)))
                v.dot(x, y, 246);
            if (events && data.getEvt()->idAt(short(cx), short(cy)) >= 0)
                for (int d = -2; d <= 2; ++d) {
                    v.dot(x + d, y, 246);
                    v.dot(x, y + d, 246);
                }
            if (events) {
                for (int i = 0; i < data.getMvp()->count(); ++i)
                    if (data.getMvp()->getX(short(i)) == cx &&
                        data.getMvp()->getY(short(i)) == cy && data.getMvp()->getId(short(i)) >= 0)
                        v.dot(x + 1, y + 1, 245);
            }
        }
    if (!writePng(argv[3], v, pal)) {
        std::fprintf(stderr, "scenepng: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
