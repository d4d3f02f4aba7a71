// Linked into every program that links pc_frontends: makes the window front end available.
// It registers before the program's own static objects are built, since those may already
// reach the layer (and so choose the front end).
#include "pc/ail_engine.h"
#include "pc/sdl/frontend.h"
#include "pc/sdl/sound.h"

namespace {

pc::Frontend* makeWindow() { return new pc::sdl::SdlFrontend; }

struct Registrar {
    Registrar()
    {
        pc::registerWindowFrontend(makeWindow);
        pc::ail::setTrackCodec(&pc::sdl::trackCodec());
    }
};

Registrar registrar __attribute__((init_priority(1000)));

}  // namespace
