/*
 * Helpers that both scene tools call in turn. readSceneOptions parses the command line, readFrame
 * loads the frame into a GScene, and readRoles turns a role file into set-up GRole objects.
 * drawPicture copies a picture into the View, skipping colour 0. finishPng writes the PNG and
 * turns the result into the tool's exit code.
 */
#include "scenetool.h"

#include <cstdio>
#include <cstdlib>

#include "engine/coordrry.h"
#include "lib/file.h"
#include "lib/gviewprt.h"

SceneOptions readSceneOptions(int argc, char** argv, bool takesLayer)
{
    SceneOptions o;
    // Replaces the frame name's extension, so "city0.frm" becomes "city0.rle". A name with no dot
    // makes rfind return npos, substr then keeps the whole name, and "city0" becomes "city0.rle".
    o.roleFile = std::string(argv[2]).substr(0, std::string(argv[2]).rfind('.')) + ".rle";
    // Parsing starts at argv[4], after the tool, DATA_DIR, FRAME and OUT. A value option given as
    // the last word is ignored, and atoi turns a non-number into 0.
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "-m")
            o.marks = true;
        else if (a == "-e")
            o.events = true;
        else if (a == "-r" && hasValue)
            o.roleFile = argv[++i];
        else if (a == "-l" && hasValue && takesLayer)
            o.layer = std::atoi(argv[++i]);
        else if (a == "-x" && hasValue)
            o.x = std::atoi(argv[++i]);
        else if (a == "-y" && hasValue)
            o.y = std::atoi(argv[++i]);
        else if (a == "-w" && hasValue)
            o.w = std::atoi(argv[++i]);
        else if (a == "-h" && hasValue)
            o.h = std::atoi(argv[++i]);
    }
    return o;
}

bool readFrame(const char* tool, const char* frame, GScene& scene)
{
    File f(std::string("frame\\") + frame);
    if (f.open(File::kRead) && scene.read(&f))
        return true;
    std::fprintf(stderr, "%s: cannot read the frame file %s\n", tool, frame);
    return false;
}

std::vector<GRole> readRoles(const std::string& roleFile, int limit, GCoordArray* mvp,
                             GPeopleArray* people)
{
    std::vector<GRole> roles;
    File f(std::string("peo\\") + roleFile);
    if (!f.open(File::kRead))
        return roles;
    const std::vector<ROLE_RECORD> records = readRoleFile(f, limit);
    roles.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        // Works on a copy, so filling in a missing place leaves the records untouched.
        ROLE_RECORD r = records[i];
        if (r.x == -1 || r.y == -1) {
            short x, y;
            // When the id has no move point, roles[i] keeps the state resize gave it and is never
            // set up.
            if (!mvp->find(r.id, &x, &y))
                continue;
            r.x = x;
            r.y = y;
        }
        roles[i].setup(&r, people);
    }
    return roles;
}

void drawPicture(View& v, const char* pic, int x0, int y0)
{
    const int w = imageWidth(pic), h = imageHeight(pic);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (uint8_t c = uint8_t(pic[4 + y * w + x]))
                v.dot(x0 + x, y0 + y, c);
}

int finishPng(const char* tool, const char* path, const View& v, const uint8_t* pal6)
{
    if (writePng(path, v, pal6))
        return 0;
    std::fprintf(stderr, "%s: cannot write %s\n", tool, path);
    return 1;
}
