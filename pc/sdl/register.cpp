// The entry of the window module, which the machine layer loads when a window is asked for:
// the front end, and the readers of every form of track file for its sound.
#include "pc/ail_engine.h"
#include "pc/sdl/frontend.h"
#include "pc/sdl/sound.h"

extern "C" __attribute__((visibility("default"))) pc::Frontend* hal_window_frontend()
{
    pc::ail::setTrackCodec(&pc::sdl::trackCodec());
    return new pc::sdl::SdlFrontend;
}
