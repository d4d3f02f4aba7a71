// Sound effects and music: the player's two switches, and whether songs come from the CD's
// audio tracks (a hard-disk install) or from the XMIDI files in "sound".
#include <string>

#include "engine/gsound.h"
#include "sdata_rules.h"

GSound* soundObj = nullptr;
short hardDiskInstall = 0;

// The rules also run without a sound manager (tests, the month before start-up has made one):
// then there is nothing to play.
void SData::playEffect(const char* name)
{
    SD_ASSERT(name != nullptr);
    if (sdState.soundOn == 1 && soundObj)
        soundObj->playSound((std::string("sound\\") + name).c_str());
}

void SData::playSong(short song)
{
    SD_ASSERT(song >= 0 && song < kSongs);
    if (sdState.musicOn != 1 || !soundObj)
        return;
    if (hardDiskInstall == 1) {
        soundObj->playTrack(short(song + 2));
        return;
    }
    const char* file = sdState.onBoat == 1 ? "boat.xmi" : MUSIC_NAME[song];
    soundObj->playMusic((std::string("sound\\") + file).c_str(), 1);
}

void SData::stopSong()
{
    if (!soundObj)
        return;
    if (hardDiskInstall == 1)
        soundObj->stopTrack();
    else
        soundObj->stopMusic();
}
