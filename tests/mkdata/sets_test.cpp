// Every file the programs read is in a freshly made sample set and not empty: the names each
// program opens, by program, and the files those files name in turn (scenes, links, movies).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/mkdata/reference.h"
#include "tests/support/run.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// A file a program opens, by its DOS name; "%d" runs over first..last.
struct ReadFile {
    const char* name;
    int first = 0, last = 0;
};

// What one program (or one part of it) reads of its set.
struct Reader {
    const char* who;
    std::vector<ReadFile> files;
};

// The fonts every program with Chinese text reads at its start, as loose files.
const std::vector<ReadFile> kFontFiles = {
    {"chinese.len"}, {"chinese.ndx"}, {"chinese.pat"}, {"no.pat"}};

// The set the launcher's programs play in (the memory probe, the opening and ending shows, the
// strategy game with its battle, the picture viewer). The launcher itself starts the programs,
// which lie beside the data, and reads nothing of the set.
const Reader kStrategyReaders[] = {
    {"the text renderer of the probe, the shows and the game", kFontFiles},
    // The archive: a program goes on without one, reading loose files only; the set has one.
    {"the archive", {{"gamefile.dat"}}},
    {"the memory probe's start-up objects", {{"mirpal.dat"}}},
    {"the opening and ending shows",
     {{"mirpal.dat"},
      {"haltit.raw"},
      {"halend.raw"},
      {"bin\\map\\city0.sq2"},  // a hard-disk install: the music comes from CD tracks
      {"sound\\haltit.xmi"},
      {"sound\\halend.xmi"},
      {"track%02d.wav", 21, 22}}},
    {"the picture viewer",
     {{"mirpal.dat"}, {"sample.seq"}}},  // the set's file for its command line
    {"the strategy game's start-up",
     {{"bin\\map\\city0.sq2"},
      {"mirel2.pal"},
      {"mirel2.peo"},
      {"boat.peo"},
      {"menu.dat"},
      {"base.dat"},
      {"border.dat"},
      {"sgood.dat"},
      {"world.dat"},
      {"stat.dat"},
      {"object.dat"},
      {"ary.dat"},
      {"cir.dat"}}},
    // Optional: "save\seq.dat" (the last slot saved) and "SAVE\DATA.n", which the game's saves
    // write; before the first save the slot list marks no slot and loading says so.
    {"the strategy game's scenes, portraits, goods and overview map",
     {{"frame\\city%d.frm", 0, 44},
      {"peo\\city%d.rle", 0, 44},
      {"head.dat"},
      {"good.dat"},
      {"smap.dat"},
      {"mov\\man2.flc"}}},
    {"the strategy game's music: XMIDI files, or CD tracks on a hard-disk install",
     {{"sound\\city.xmi"},    {"sound\\big1.xmi"},     {"sound\\big2.xmi"},
      {"sound\\big3.xmi"},    {"sound\\big4.xmi"},     {"sound\\boat.xmi"},
      {"sound\\wapon.xmi"},   {"sound\\civic.xmi"},    {"sound\\goods.xmi"},
      {"sound\\soldier.xmi"}, {"sound\\foods.xmi"},    {"sound\\pal.xmi"},
      {"sound\\cave.xmi"},    {"sound\\cave2.xmi"},    {"sound\\change.xmi"},
      {"sound\\war1.xmi"},    {"sound\\war2.xmi"},     {"sound\\war3.xmi"},
      {"sound\\hide.xmi"},    {"track%02d.wav", 2, 20}}},
    {"the strategy game's sound effects",
     {{"sound\\addlevel.voc"}, {"sound\\addman.voc"},   {"sound\\addsol.voc"},
      {"sound\\attacked.voc"}, {"sound\\bugcover.voc"}, {"sound\\buysale.voc"},
      {"sound\\cooperat.voc"}, {"sound\\cure.voc"},     {"sound\\friendko.voc"},
      {"sound\\friendok.voc"}, {"sound\\helth.voc"},    {"sound\\hidesol.voc"},
      {"sound\\ill.voc"},      {"sound\\learn.voc"},    {"sound\\moveman.voc"},
      {"sound\\nofriend.voc"}, {"sound\\object.voc"},   {"sound\\sleep.voc"},
      {"sound\\subsol.voc"},   {"sound\\treasure.voc"}, {"sound\\wacover.voc"},
      {"sound\\wanone.voc"}}},
    {"the battle's pictures",
     {{"sno.raw"},
      {"magic.raw"},
      {"htit.raw"},
      {"singlebk.raw"},
      {"halwarbk.raw"},
      {"icon.raw"},
      {"solder.raw"},
      {"mirsh.raw"},
      {"head.dat"}}},
    {"the battle's attacks",
     {{"sound\\ready2.wav"},
      {"sound\\group.wav"},
      {"sound\\kill.wav"},
      {"sound\\att03.wav"},
      {"sound\\att05.wav"},
      {"sound\\att07.wav"},
      {"sound\\magic.wav"},
      {"sound\\g02.wav"},
      {"sound\\injured1.wav"},
      {"sound\\learn.wav"},
      {"mov\\bomb.flc"},
      {"mov\\bomb%d.flc", 1, 3},
      {"sound\\bomb.wav"},
      {"sound\\bomb%d.wav", 1, 3}}},
    {"the battle's specials, charges and healing",
     {{"mov\\group.flc"},
      {"mov\\groupa.flc"},
      {"mov\\halg%d.flc", 0, 19},
      {"mov\\halg%da.flc", 0, 19},
      {"sound\\halg%d.wav", 0, 19},
      {"sound\\halg%da.wav", 0, 19},
      {"mov\\hals25.flc"},
      {"sound\\hals25.wav"},
      {"sound\\cure1.wav"},
      {"mov\\hals%d.flc", 20, 27},
      {"sound\\hals%d.wav", 20, 27},
      {"mov\\halm%d.flc", 20, 27},
      {"mov\\halm%da.flc", 20, 27},
      {"sound\\halm%d.wav", 20, 27},
      {"sound\\halm%da.wav", 20, 27},
      {"mov\\hall%d.flc", 20, 27},
      {"mov\\hall%da.flc", 20, 27},
      {"sound\\hall%d.wav", 20, 27},
      {"sound\\hall%da.wav", 20, 27}}},
    {"the battle's duels", {{"mov\\fstart.flc"},          {"sound\\fstart.wav"},
                            {"mov\\dstart.flc"},          {"sound\\dstart.wav"},
                            {"mov\\dupatt%d.flc", 1, 3},  {"sound\\dupatt%d.wav", 1, 3},
                            {"mov\\ddnatt%d.flc", 1, 3},  {"sound\\ddnatt%d.wav", 1, 3},
                            {"mov\\fmiddle.flc"},         {"sound\\fmiddle.wav"},
                            {"mov\\fupspec%d.flc", 1, 5}, {"sound\\fupspec%d.wav", 1, 5},
                            {"mov\\fdnspec%d.flc", 1, 5}, {"sound\\fdnspec%d.wav", 1, 5},
                            {"mov\\fupend.flc"},          {"sound\\fupend.wav"},
                            {"mov\\fdnend.flc"},          {"sound\\fdnend.wav"},
                            {"mov\\dupend.flc"},          {"sound\\dupend.wav"},
                            {"mov\\ddnend.flc"},          {"sound\\ddnend.wav"}}},
};

// The role-playing mode's set (its starter and the memory probe's start-up objects).
const Reader kStoryReaders[] = {
    {"the text renderer", kFontFiles},
    // Optional: "gamefile.dat"; the mode's set has no archive, every file is loose.
    // Optional: CD tracks ("track02.wav" and the like): the set has none, and a track without a
    // file plays as silence.
    // Optional: "save\seq.dat" and "SAVE\DATA.n", written by the game's saves.
    {"the start-up objects and the interface pictures",
     {{"mirpal.dat"},
      {"menu.dat"},
      {"baseimg.dat"},
      {"border.dat"},
      {"put1.dat"},
      {"stat.dat"},
      {"head.dat"},
      {"plgood.dat"},
      {"plgoods.dat"},
      {"plmap.raw"}}},
    {"the people sets", {{"map\\uk.peo"}, {"map\\boat.peo"}, {"map\\story.peo"}}},
    {"the script engine", {{"pflow.atn"}}},
    {"the scenes the game and its scripts go to",
     {{"frame\\god.frm"},
      {"peo\\god.rle"},
      {"frame\\vesko.frm"},
      {"frame\\vesko2.frm"},
      {"frame\\bigmap2.frm"},
      {"frame\\ins.frm"},
      {"frame\\oldhome.frm"},
      {"peo\\oldhome.rle"},
      {"frame\\demo%d.frm", 1, 3},
      {"frame\\demo3b.frm"},
      {"peo\\demo1.rle"},
      {"peo\\demo3.rle"},
      {"peo\\demo3b.rle"}}},
    {"the role files the scripts load",
     {{"peo\\god%d.rle", 2, 2},
      {"peo\\god%d.rle", 4, 5},
      {"peo\\god%d.rle", 7, 7},
      {"peo\\god%d.rle", 9, 10},
      {"peo\\god%d.rle", 13, 15},
      {"peo\\vesko%d.rle", 2, 3},
      {"peo\\vesko%d.rle", 5, 11},
      {"peo\\vesko%d.rle", 13, 14},
      {"peo\\groom%d.rle", 3, 5},
      {"peo\\big%d.rle", 3, 3},
      {"peo\\big%d.rle", 5, 7},
      {"peo\\uk.rle"},
      {"peo\\boat.rle"},
      {"peo\\boat2.rle"},
      {"peo\\empty.rle"},
      {"peo\\empty2.rle"},
      {"peo\\ins.rle"},
      {"peo\\mem1.rle"},
      {"peo\\mem2_2.rle"},
      {"peo\\mem3.rle"},
      {"peo\\btl5.rle"},
      {"peo\\ev98.rle"},
      {"peo\\meet12.rle"},
      {"peo\\ambush13.rle"},
      {"peo\\cave8.rle"},
      {"peo\\port4.rle"},
      {"peo\\town6.rle"},
      {"peo\\gate301.rle"},
      {"peo\\hall3.rle"},
      {"peo\\hall3b.rle"},
      {"peo\\yard5.rle"},
      {"peo\\final%d.rle", 1, 2},
      {"peo\\fin2.rle"},
      {"peo\\fin6.rle"},
      {"peo\\fin12.rle"},
      {"peo\\fin15.rle"},
      {"peo\\fin18.rle"}}},
    // Optional: the shared movie frame files "mov\shae.mg", "sn.mg", "ban.mg", "wou.mg" and
    // "gigu.mg", read only by a movie whose descriptor names one.
    {"the scripts' movies and clips",
     {{"mov\\dm.mv"},
      {"mov\\dm2.mv"},
      {"mov\\up.mv"},
      {"mov\\up2.mv"},
      {"mov\\jump.mv"},
      {"mov\\att%d.mv", 0, 3},
      {"mov\\attall.mv"},
      {"mov\\expl.mv"},
      {"mov\\fing%d.mv", 1, 2},
      {"mov\\bighd.mv"},
      {"mov\\arr.mv"},
      {"mov\\arr2.mv"},
      {"mov\\flower.mv"},
      {"mov\\b0%d.flc", 1, 5},
      {"mov\\bird.flc"},
      {"mov\\n0033.flc"},
      {"mov\\n0041.flc"},
      {"mov\\n0080.flc"},
      {"mov\\n0081.flc"},
      {"mov\\z00%d.flc", 88, 90},
      {"mov\\run%d.flc", 1, 5},
      {"mov\\clip%da.flc", 1, 5},
      {"mov\\clip%db.flc", 1, 5}}},
    {"the mode's sounds (\"wav\\\" + name + \".wav\")",
     {{"wav\\watfall.wav"},       {"wav\\boxing%d.wav", 1, 2},
      {"wav\\clip%da.wav", 1, 5}, {"wav\\clip%db.wav", 1, 5},
      {"wav\\appear.wav"},        {"wav\\arrow.wav"},
      {"wav\\babycry.wav"},       {"wav\\bomb.wav"},
      {"wav\\catch.wav"},         {"wav\\consult.wav"},
      {"wav\\don.wav"},           {"wav\\doulou.wav"},
      {"wav\\fight2.wav"},        {"wav\\fly.wav"},
      {"wav\\g01.wav"},           {"wav\\g04.wav"},
      {"wav\\g05.wav"},           {"wav\\gigon1.wav"},
      {"wav\\god.wav"},           {"wav\\ill.wav"},
      {"wav\\inbody.wav"},        {"wav\\jump.wav"},
      {"wav\\learn.wav"},         {"wav\\level.wav"},
      {"wav\\light.wav"},         {"wav\\lock.wav"},
      {"wav\\merge.wav"},         {"wav\\outbody.wav"},
      {"wav\\paper.wav"},         {"wav\\recover.wav"},
      {"wav\\reward.wav"},        {"wav\\send.wav"},
      {"wav\\step.wav"},          {"wav\\tou.wav"},
      {"wav\\treasure.wav"}}},
    {"the battle's pictures and openings",
     {{"warbk.raw"},
      {"warrole.raw"},
      {"warspec.raw"},
      {"warsh.raw"},
      {"head.dat"},
      {"sno.raw"},
      {"light.raw"},
      {"plpnt.raw"},
      {"warmenu.raw"},
      {"frame\\l00%d.mmm", 1, 6}}},
    // Optional: a skill's own animation "mmm\plmNN.ooo" (the other side's file is played
    // mirrored, or none), its sound "wav\plmNN.wav" (played only when it exists), an actor's
    // voice "wav\manR-N.wav" and its variant (a missing sound is silence), and the enemy's file
    // of each animation ("a" before ".ooo"; without it the party's plays mirrored).
    {"the battle's animations and sounds",
     {{"mmm\\autowar.ooo"},  {"mmm\\change.ooo"},       {"mmm\\att03.ooo"},
      {"mmm\\att05.ooo"},    {"mmm\\attk%d.ooo", 1, 5}, {"mmm\\plm7%d.ooo", 4, 6},
      {"mmm\\group.ooo"},    {"mmm\\plmm67a.ooo"},      {"mmm\\plmm64a.ooo"},
      {"mmm\\plmm21a.ooo"},  {"wav\\ready2.wav"},       {"wav\\kill.wav"},
      {"wav\\att03.wav"},    {"wav\\att05.wav"},        {"wav\\group.wav"},
      {"wav\\injured1.wav"}, {"wav\\g02.wav"},          {"wav\\magic.wav"},
      {"wav\\cure1.wav"},    {"wav\\level.wav"},        {"wav\\learn.wav"},
      {"wav\\autowar.wav"},  {"wav\\change.wav"}}},
};

// Checks that the set holds `dosName` with some bytes; `who` names the reader on a failure.
bool holds(const ref::LooseFiles& set, const std::string& dosName, const std::string& who)
{
    const fs::path p = set.find(dosName);
    if (p.empty()) {
        ADD_FAILURE() << who << " reads \"" << dosName << "\", which the set lacks";
        return false;
    }
    if (fs::file_size(p) == 0) {
        ADD_FAILURE() << who << " reads \"" << dosName << "\", which is empty";
        return false;
    }
    return true;
}

std::vector<std::string> expand(const ReadFile& f)
{
    std::vector<std::string> out;
    if (std::string(f.name).find('%') == std::string::npos)
        return {f.name};
    for (int i = f.first; i <= f.last; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, f.name, i);
        out.push_back(name);
    }
    return out;
}

// Every name of a table, with the reader that opens it.
std::vector<std::pair<std::string, std::string>> namesOf(const Reader* begin, const Reader* end)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const Reader* r = begin; r != end; ++r)
        for (const ReadFile& f : r->files)
            for (const std::string& n : expand(f))
                out.push_back({n, r->who});
    return out;
}

// A NUL-terminated name in a fixed field.
std::string fieldName(const std::vector<uint8_t>& b, size_t at, size_t size)
{
    if (at + size > b.size())
        return "";
    std::string s(b.begin() + long(at), b.begin() + long(at + size));
    return s.substr(0, s.find('\0'));
}

// The names a frame file gives: its scene file, each link's target frame and role file, and the
// named values of its 80 entries.
struct Frame {
    std::string scene;
    std::vector<std::string> targets, roleFiles, entries;
};

bool readFrame(const fs::path& p, Frame& f)
{
    const std::vector<uint8_t> b = ref::readFile(p);
    if (b.size() < 1220)
        return false;
    f.scene = fieldName(b, 5, 13);
    for (size_t i = 0; i < 80; ++i)
        if (const std::string n = fieldName(b, 20 + 15 * i + 2, 13); !n.empty())
            f.entries.push_back(n);
    const size_t links = b[4];
    if (b.size() < 1220 + 43 * links)
        return false;
    for (size_t i = 0; i < links; ++i) {
        f.targets.push_back(fieldName(b, 1220 + 43 * i + 10, 13));
        f.roleFiles.push_back(fieldName(b, 1220 + 43 * i + 26, 13));
    }
    return true;
}

// A movie (".mv" under mov\): its descriptor ("movc", a 79-byte header, then the 40-byte name
// of its frame file beside it) and that frame file.
void holdsMovie(const ref::LooseFiles& set, const std::string& mv, const std::string& who)
{
    if (!holds(set, mv, who))
        return;
    const std::vector<uint8_t> b = ref::readFile(set.find(mv));
    if (b.size() < 119 || std::string(b.begin(), b.begin() + 4) != "movc")
        ADD_FAILURE() << mv << " is no movie descriptor";
    else
        holds(set, "mov\\" + fieldName(b, 79, 40), mv);
}

// Walks every scene reachable from `frames` (frame file names under frame\, each with the one
// who opens it) through the links of the frame files: each frame and the role files of its
// links ("peo\" + name; "none" for none) found and not empty, then `eachFrame` of it.
void walkScenes(const ref::LooseFiles& set, std::vector<std::pair<std::string, std::string>> frames,
                const std::function<void(const std::string&, const Frame&)>& eachFrame)
{
    std::set<std::string> seen;
    while (!frames.empty()) {
        const auto [name, who] = frames.back();
        frames.pop_back();
        if (!seen.insert(ref::lowerCase(name)).second)
            continue;
        const std::string dos = "frame\\" + name;
        if (!holds(set, dos, who))
            continue;
        Frame f;
        if (!readFrame(set.find(dos), f)) {
            ADD_FAILURE() << dos << " is cut short";
            continue;
        }
        for (size_t i = 0; i < f.targets.size(); ++i) {
            frames.push_back({f.targets[i], "a link of " + dos});
            if (ref::lowerCase(f.roleFiles[i]) != "none")
                holds(set, "peo\\" + f.roleFiles[i], "a link of " + dos);
        }
        eachFrame(dos, f);
    }
}

// The frame files of a table, with their readers.
std::vector<std::pair<std::string, std::string>> framesOf(
    const std::vector<std::pair<std::string, std::string>>& names)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, who] : names) {
        const std::string n = ref::lowerCase(name);
        if (n.rfind("frame\\", 0) == 0 && n.size() > 4 && n.substr(n.size() - 4) == ".frm")
            out.push_back({name.substr(6), who});
    }
    return out;
}

class MkdataSets : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<TempDir>("mkdata_sets");
        Program p;
        p.path = binProgram("mkdata");
        p.args = {(dir_->path() / "data").string(), (dir_->path() / "story").string()};
        const Outcome r = run(p);
        made_ = r.code == 0;
        if (!made_)
            std::fprintf(stderr, "mkdata failed (%d): %s%s\n", r.code, r.out.c_str(),
                         r.err.c_str());
    }
    static void TearDownTestSuite() { dir_.reset(); }
    void SetUp() override { ASSERT_TRUE(made_) << "the sets could not be made"; }

    static fs::path data() { return dir_->path() / "data"; }
    static fs::path story() { return dir_->path() / "story"; }

    static std::unique_ptr<TempDir> dir_;
    static bool made_;
};

std::unique_ptr<TempDir> MkdataSets::dir_;
bool MkdataSets::made_ = false;

TEST_F(MkdataSets, TheStrategySetHoldsEveryFileItsProgramsRead)
{
    const ref::LooseFiles set(data());
    const auto names = namesOf(std::begin(kStrategyReaders), std::end(kStrategyReaders));
    for (const auto& [name, who] : names)
        holds(set, name, who);
    // Each scene file ("sce2", in bin\map) names its two layer images, one name it never reads,
    // and its move points, blocked cells, cells behind the upper layer, event points and
    // overriding cells, all in bin\map. A scene without overriding cells names none.
    walkScenes(set, framesOf(names), [&](const std::string& frame, const Frame& f) {
        const std::string scene = "bin\\map\\" + f.scene;
        if (!holds(set, scene, frame))
            return;
        const std::vector<uint8_t> b = ref::readFile(set.find(scene));
        if (b.size() < 335 || std::string(b.begin(), b.begin() + 4) != "sce2") {
            ADD_FAILURE() << scene << " is no scene file";
            return;
        }
        for (size_t at : {14, 54, 134, 174, 214, 254, 294})
            if (at != 294 || !fieldName(b, at, 40).empty())
                holds(set, "bin\\map\\" + fieldName(b, at, 40), scene);
    });
}

TEST_F(MkdataSets, TheRolePlayingSetHoldsEveryFileTheModeReads)
{
    const ref::LooseFiles set(story());
    const auto names = namesOf(std::begin(kStoryReaders), std::end(kStoryReaders));
    for (const auto& [name, who] : names) {
        const std::string n = ref::lowerCase(name);
        if (n.size() > 3 && n.substr(n.size() - 3) == ".mv")
            holdsMovie(set, name, who);
        else
            holds(set, name, who);
    }
    // Each scene file ("scen", in map\) names its cell file, its map layers, a "seq " layer for
    // each layer above the first, one name it never reads, and its move points, event points
    // and mask, all in map\. A frame's named entries are the scene's movies, under mov\.
    walkScenes(set, framesOf(names), [&](const std::string& frame, const Frame& f) {
        for (const std::string& movie : f.entries)
            holdsMovie(set, "mov\\" + movie, frame);
        const std::string scene = "map\\" + f.scene;
        if (!holds(set, scene, frame))
            return;
        const std::vector<uint8_t> b = ref::readFile(set.find(scene));
        const size_t n = b.size() >= 6 ? size_t(ref::le16(b, 4)) : 0;
        if (n < 1 || n > 8 || b.size() < 171 + 80 * n ||
            std::string(b.begin(), b.begin() + 4) != "scen") {
            ADD_FAILURE() << scene << " is no scene file";
            return;
        }
        std::vector<size_t> fields = {10, 50 + 80 * n, 90 + 80 * n, 130 + 80 * n};
        for (size_t i = 0; i < n; ++i)
            fields.push_back(50 + 40 * i);
        for (size_t i = 1; i < n; ++i)
            fields.push_back(50 + 40 * n + 40 * (i - 1));
        for (size_t at : fields)
            holds(set, "map\\" + fieldName(b, at, 40), scene);
    });
}

}  // namespace
