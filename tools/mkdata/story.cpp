// The role-playing mode's sample set, in its own data directory.
#include "story.h"

#include "media.h"
#include "palette.h"
#include "story_battle.h"

namespace mkdata {

void makeStorySet(DataSet& set)
{
    set.makeDir("");
    makeFonts(set, "story_sentences.txt");
    const Palette pal = makePalette(false);
    set.write("mirpal.dat", {pal.begin(), pal.end()});
    makeStoryPictures(set);
    makeStoryWorld(set);
    set.write("pflow.atn", actionFile(sourceDir() / "story_flow.txt"));
    // The mode's effects are loose RIFF WAVE files under wav\.
    for (const char* n : {"treasure", "send", "step", "tou", "gigon1", "reward", "level", "recover",
                          "learn", "merge", "watfall", "boxing1", "boxing2"})
        set.write(std::string("wav/") + n + ".wav", wavEffect(std::string("story ") + n));
    makeRoleClips(set);
    makeStoryCuts(set);
    makeStoryBattlePictures(set);
    makeStoryBattleMovies(set);
    set.makeDir("SAVE");  // the programs never make directories
}

}  // namespace mkdata
