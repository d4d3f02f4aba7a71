// Effects and music through the sound manager, seen in the sound library's call log: CD tracks
// for a hard-disk install, XMIDI files otherwise, the boat's song, the player's two switches,
// and the sounds of the rules (a flood in the player's city, an attack on it, a battle's end).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/gsound.h"
#include "pc/ail.h"
#include "pc/headless.h"
#include "scriptview.h"
#include "tests/support/calls.h"

namespace {

class Sound : public ::testing::Test {
protected:
    void SetUp() override
    {
        pc::setFrontend(new pc::Headless);
        pc::settings().dataDir = HAL_DATA_DIR;
        pc::ail::config() = pc::ail::Config{};
        emptyWorld();
        soundObj = new GSound;
        hardDiskInstall = 0;
        pc::ail::clearCalls();
    }
    void TearDown() override
    {
        delete soundObj;
        soundObj = nullptr;
        hardDiskInstall = 0;
    }
    using Calls = std::vector<std::string>;
    // The calls made since the last look.
    static Calls take()
    {
        Calls c = pc::ail::calls();
        pc::ail::clearCalls();
        return c;
    }
    // Those of the calls that start with `prefix`.
    static Calls only(const Calls& calls, const std::string& prefix)
    {
        return startingWith(calls, prefix);
    }
    SData& sd = sdata();
};

TEST_F(Sound, SongsComeFromTheCdOnAHardDiskInstallElseFromFiles)
{
    struct Case {
        const char* name;
        short hardDisk, onBoat, song;
        Calls tracks;  // CD track look-ups
        Calls files;   // files read
    } cases[] = {
        {"a track for song 0", 1, 0, 0, {"AIL_redbook_track_info(cd,2)"}, {}},
        {"the boat's song is no track of its own", 1, 1, 3, {"AIL_redbook_track_info(cd,5)"}, {}},
        {"a file", 0, 0, 3, {}, {"AIL_file_read(sound\\big3.xmi)"}},
        {"sailing, the boat's file", 0, 1, 3, {}, {"AIL_file_read(sound\\boat.xmi)"}},
        {"the last song", 0, 0, 18, {}, {"AIL_file_read(sound\\hide.xmi)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hardDiskInstall = c.hardDisk;
        sdState.onBoat = c.onBoat;
        sd.stopSong();
        pc::ail::clearCalls();
        sd.playSong(c.song);
        const Calls calls = take();
        EXPECT_EQ(only(calls, "AIL_redbook_track_info"), c.tracks);
        EXPECT_EQ(only(calls, "AIL_file_read"), c.files);
        // A song from a file loops for ever.
        EXPECT_EQ(only(calls, "AIL_set_sequence_loop_count").size(), c.files.size());
        for (const std::string& l : only(calls, "AIL_set_sequence_loop_count"))
            EXPECT_EQ(l.substr(l.size() - 3), ",0)") << l;
    }
}

// The songs are 0..18: one beyond either end stops the program.
TEST_F(Sound, ASongOutsideTheNineteenStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sdState.musicOn = 1;
    EXPECT_DEATH(sd.playSong(-1), "");
    EXPECT_DEATH(sd.playSong(19), "");
}

// The sample set is a hard-disk install: every song and both shows have their CD track in it,
// music that lasts (a missing track would last next to nothing here), the shows' as long as a
// show, as they play theirs once.
TEST_F(Sound, TheSampleSetHasTheTrackOfEverySongAndShow)
{
    delete soundObj;
    pc::ail::config().silentTrackMs = 10;
    soundObj = new GSound;
    for (short track = 2; track <= 22; ++track)
        EXPECT_GE(soundObj->trackEnd(track) - soundObj->trackStart(track),
                  track >= 21 ? 90000 : 8000)
            << "track " << track;
}

TEST_F(Sound, TheSwitchesSilenceWhatStartsNotWhatStops)
{
    sdState.musicOn = 0;
    sd.playSong(3);
    EXPECT_TRUE(pc::ail::calls().empty());
    sdState.musicOn = 1;
    sd.playSong(3);
    sdState.musicOn = 0;
    pc::ail::clearCalls();
    sd.stopSong();
    EXPECT_EQ(only(take(), "AIL_end_sequence"), Calls{"AIL_end_sequence(seq1)"});
    hardDiskInstall = 1;
    sd.stopSong();
    EXPECT_EQ(only(take(), "AIL_redbook_stop"), Calls{"AIL_redbook_stop(cd)"});

    sdState.soundOn = 0;
    sd.playEffect("addman.voc");
    EXPECT_TRUE(pc::ail::calls().empty());
    sdState.soundOn = 1;
    sd.playEffect("addman.voc");
    EXPECT_EQ(only(take(), "AIL_file_read"), Calls{"AIL_file_read(sound\\addman.voc)"});
}

TEST_F(Sound, AFloodIsHeardInThePlayersCitiesOnly)
{
    // Both cities flood one in twenty times in June; the player's is heard.
    WithScriptView screen;
    int heard = 0, floods = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        emptyWorld(200, 6, seed);
        makeLord(0, 44);
        giveCity(44, 0);
        makeLord(71, 5);
        giveCity(5, 71);
        for (short c : {44, 5})
            cityTable[c].floodControl = 0;
        screen.view.boxes.clear();
        pc::ail::clearCalls();
        sd.monthlySimulation();
        int here = 0;
        for (const ShownBox& b : screen.view.boxes)
            if (b.sentence == 717) {
                ++floods;
                here += b.subs[0] == 270 + 44;
            }
        heard += here;
        EXPECT_EQ(only(take(), "AIL_file_read(sound\\wacover.voc)").size(), size_t(here));
    }
    EXPECT_GT(heard, 0);
    EXPECT_GT(floods, heard);
}

// Each disaster that strikes one of the player's cities is heard: a flood "wacover.voc", a
// drought "wanone.voc", locusts "bugcover.voc", an epidemic "ill.voc"; a fire and a revolt are
// only read. Nothing is heard of the computer lord's cities.
TEST_F(Sound, DisastersInThePlayersCitiesAreHeardEachWithItsSound)
{
    WithScriptView screen;
    const std::map<short, std::string> sounds = {
        {717, "wacover.voc"}, {718, "wanone.voc"}, {719, "bugcover.voc"}, {721, "ill.voc"},
        {716, ""},            {720, ""},
    };
    std::map<short, int> heard;
    // The player's six cities (0..5) never strike more at once than there are channels to
    // hear them on.
    for (short month : {3, 6, 9})
        for (unsigned seed = 1; seed <= 100; ++seed) {
            emptyWorld(200, month, seed);
            makeLord(0, 44, 500);
            makeLord(71, 43, 500);
            for (short c = 0; c < kCities; ++c) {
                giveCity(c, c < 6 || c == 44 ? 0 : 71);
                CITY_RECORD& r = cityTable[c];
                r.floodControl = r.waterworks = r.order = r.loyalty = 0;
                if (c != 43 && c != 44)
                    station(short(100 + c), c);
            }
            soundObj->stopSounds();
            screen.view.boxes.clear();
            pc::ail::clearCalls();
            sd.monthlySimulation();
            std::map<std::string, size_t> wanted;
            for (const ShownBox& b : screen.view.boxes) {
                const auto it = sounds.find(b.sentence);
                if (it == sounds.end() || b.subs.empty())
                    continue;
                const short city = short(b.subs[0] - 270);
                if (cityTable[city].owner == 0 && !it->second.empty()) {
                    ++wanted[it->second];
                    ++heard[b.sentence];
                }
            }
            const Calls calls = take();
            size_t effects = 0;
            for (const auto& [sentence, file] : sounds)
                if (!file.empty()) {
                    EXPECT_EQ(only(calls, "AIL_file_read(sound\\" + file + ")").size(), wanted[file])
                        << "month " << month << " seed " << seed << " " << file;
                    effects += wanted[file];
                }
            size_t vocs = 0;
            for (const std::string& c : only(calls, "AIL_file_read(sound\\"))
                vocs += c.find(".voc)") != std::string::npos;
            EXPECT_EQ(vocs, effects) << "month " << month << " seed " << seed;
        }
    for (short sentence : {717, 718, 719, 721})
        EXPECT_GT(heard[sentence], 0) << sentence;
}

TEST_F(Sound, AnAttackOnThePlayersCityIsHeardAndHisBattleRestartsTheSceneSong)
{
    WithScriptView screen;
    makeLord(0, 4);
    giveCity(4, 0);
    addToParty(0, 0);
    lord71HoldsCity5();
    sdState.song = 7;
    screen.view.battle = [](WAR_PARAMS& w) {
        w.result = 1;
        return short(1);
    };
    pc::ail::clearCalls();
    sd.war(5, 4, 0);
    const Calls calls = take();
    EXPECT_EQ(only(calls, "AIL_file_read(sound\\attacked.voc)").size(), 1u);
    EXPECT_EQ(only(calls, "AIL_file_read(sound\\civic.xmi)").size(), 1u);
}

}  // namespace
