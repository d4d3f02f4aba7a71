// What the two scene picture tools share besides the PNG: their command line, the frame file,
// the roles of a role file and the drawing of a role's picture into the view.
#pragma once

#include <string>
#include <vector>

#include "engine/grole.h"
#include "engine/gscene.h"
#include "pngout.h"

class GCoordArray;
class GPeopleArray;

// The options after DATA_DIR FRAME OUT.png. The rectangle is in the tool's own units (pixels
// of the map, or cells); 0 for the width or height means up to the map's edge.
struct SceneOptions {
    std::string roleFile;  // -r; by default the frame's name with .rle
    bool marks = false;    // -m
    bool events = false;   // -e
    int layer = -1;        // -l, when the tool takes it
    int x = 0, y = 0, w = 0, h = 0;
};

// Reads the options from argv[4] on; -l only when `takesLayer`. Unknown words are passed over.
SceneOptions readSceneOptions(int argc, char** argv, bool takesLayer);

// Reads frame\FRAME of the data directory into `scene`; false, said on standard error as
// `tool`, when it cannot.
bool readFrame(const char* tool, const char* frame, GScene& scene);

// The roles of peo\ROLEFILE (at most `limit`), set up from `people`; a record without a place
// stands at its move point, and one without either stays unused. None when the file is missing.
std::vector<GRole> readRoles(const std::string& roleFile, int limit, GCoordArray* mvp,
                             GPeopleArray* people);

// Draws an image record (int16 width, int16 height, pixels) with its top left at (x0, y0),
// colour 0 transparent.
void drawPicture(View& v, const char* pic, int x0, int y0);

// Writes the view as OUT.png; the exit code of the tool, 1 (said on standard error) when the
// file cannot be written.
int finishPng(const char* tool, const char* path, const View& v, const uint8_t* pal6);
