// The scripted events: what the story needs once, at one moment, built into the program and
// started by number from the action file and the triggers.
#include <cstdio>

#include "pdata.h"
#include "pview.h"
#include "story.h"

namespace story {

short Story::runEvent(short event)
{
    std::printf("Event %d.\n", event);
    return event;
}

}  // namespace story
