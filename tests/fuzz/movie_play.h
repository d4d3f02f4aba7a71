// What both movie targets do with a movie: open it, then play its frames, change and face
// sequences and run its timer, checking the picture keeps the descriptor's size.
#pragma once

#include <cstdlib>

#include "pc/le.h"
#include "story/gmovie.h"

namespace fuzz {

inline void checkPicture(const story::GMovie& m, const char* picture)
{
    if (!picture)
        return;
    if (le::get16(picture) != m.width() || le::get16(picture + 2) != m.high())
        std::abort();
    (void)(volatile char)picture[4 + m.width() * m.high() - 1];
}

inline void playMovie(const char* name)
{
    story::GMovie m;
    m.setDir("mov");
    if (!m.open(name)) {
        if (m.isOpen() || m.image())
            std::abort();
        return;
    }
    // A movie without sequences stays in sequence 0 and plays from its file's start.
    const int sequences = m.sequenceCount() < 1 ? 1 : m.sequenceCount();
    if (m.sequenceCount() > story::GMovie::kMaxSequences)
        std::abort();
    for (int i = 0; i < 40; ++i) {
        checkPicture(m, m.nextFrame());
        if (i % 7 == 3)
            m.setSequence(short(i % 10 - 1));
        if (i % 5 == 1)
            m.faceTowards(short(i * 13), short(i * 29));
        if (m.currentSequence() < 0 || m.currentSequence() >= sequences)
            std::abort();
        m.tick();
        checkPicture(m, m.image());
    }
    m.close();
}

}  // namespace fuzz
