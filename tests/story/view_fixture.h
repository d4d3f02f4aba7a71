// The main view of the role-playing mode over its sample set, on the headless machine: each test
// gets a data directory of its own (the sample files linked in, an empty SAVE folder), the
// interface pictures, a stand-in for the script engine that records what it is asked, a new
// game and the view set up on it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gsound.h"
#include "lib/gvideo.h"
#include "lib/gtimer.h"
#include "lib/gviewprt.h"
#include "lib/text.h"
#include "pc/ail.h"
#include "pc/pc.h"
#include "story/pdata.h"
#include "story/pview.h"
#include "story/storyif.h"
#include "tests/lib/event_fixture.h"
#include "tests/support/calls.h"
#include "tests/support/picture.h"
#include "tests/support/tempdir.h"

// Records every call as one line; the answers of talk and runBattle can be set.
class ScriptStandIn : public story::StoryScript {
public:
    std::vector<std::string> calls;
    short talkAnswer = 1, battleAnswer = 1;
    bool giveForReal = true;  // giveItem adds the item as the script engine would

    short onStep(short scene, short x, short y) override
    {
        return add("onStep " + nums({scene, x, y})), 1;
    }
    short onSceneEnter() override { return add("onSceneEnter"), 0; }
    short onEventPoint(short point, short scene, short x, short y) override
    {
        return add("onEventPoint " + nums({point, scene, x, y})), 1;
    }
    short talk(short role, short talkNumber, short slot) override
    {
        return add("talk " + nums({role, talkNumber, slot})), talkAnswer;
    }
    std::function<void()> onGive;  // run as giveItem starts
    short giveItem(short item) override
    {
        if (onGive)
            onGive();
        add("giveItem " + std::to_string(item));
        return giveForReal ? story::pdataObj().addItem(item) : short(1);
    }
    std::function<void()> onAction;  // run inside runAction
    short runAction(short id, short kind) override
    {
        add("runAction " + nums({id, kind}));
        if (onAction)
            onAction();
        return 1;
    }
    short runBattle(short value) override
    {
        return add("runBattle " + std::to_string(value)), battleAnswer;
    }
    short playJumpMovie() override { return add("playJumpMovie"), 1; }
    short runDemo() override { return add("runDemo"), 1; }

    // The calls that start with `prefix`.
    std::vector<std::string> only(const std::string& prefix) const
    {
        return startingWith(calls, prefix);
    }

private:
    void add(const std::string& s) { calls.push_back(s); }
    static std::string nums(std::initializer_list<short> v)
    {
        std::string s;
        for (short n : v)
            s += (s.empty() ? "" : " ") + std::to_string(n);
        return s;
    }
};

class ViewTest : public EventTest {
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        saved_ = pc::settings();
        buildObjects();
        data_ = std::make_unique<TempDir>("story_view");
        namespace fs = std::filesystem;
        // Folders are the test's own, so a test may add files without touching the sample set.
        for (const auto& e : fs::recursive_directory_iterator(HAL_STORY_DATA_DIR)) {
            const fs::path rel = fs::relative(e.path(), HAL_STORY_DATA_DIR);
            if (*rel.begin() == "SAVE")
                continue;  // saves are the test's own, never written through a link
            const fs::path to = data_->path() / rel;
            if (e.is_directory())
                fs::create_directories(to);
            else
                fs::create_symlink(e.path(), to);
        }
        fs::create_directories(data_->path() / "SAVE");
        pc::settings().dataDir = data_->path().string();
        notifier().useMouse(0);
        story::demoMode = 0;
        story::gameOver = story::gameFinished = 0;
        story::storyObj = &script_;
        ASSERT_EQ(story::pdataObj().loadUiPictures(), 1);
        GVIDEO::setPalette(story::pdataObj().palette());
        view_ = new story::PView(nullptr);
        // The role slots belong to the mode's objects, built once for the whole binary: a slot
        // set up again keeps the stride of its last walk, so each test starts them afresh.
        for (int i = 0; i < story::kPartySlots; ++i)
            story::partyRoles()[i].reset();
        for (int i = 0; i < story::kSceneSlots; ++i)
            story::sceneRoles()[i].reset();
        // A new game keeps the statistics and the finds of the running one (the program starts
        // a game once); each test starts from the built-in tables instead of an earlier test's.
        std::memcpy(story::roleStats, story::builtinRoleStats, sizeof story::roleStats);
        std::memcpy(story::searchSpots, story::builtinSearchSpots, sizeof story::searchSpots);
        ASSERT_EQ(story::pdataObj().startGame(-1), 1);
        ASSERT_EQ(view_->setupView(), 1);
    }
    void TearDown() override
    {
        // The console is the program's, not the view's: a test that opened it closes it, or
        // its figures stay over every later test's screen.
        if (view_ && story::PView::debugMode())
            type("vdq584:off");
        if (view_)
            view_->destroy();
        story::storyObj = nullptr;
        delete soundObj;
        soundObj = nullptr;
        pc::settings() = saved_;
        data_.reset();
        EventTest::TearDown();
    }

    static void buildObjects()
    {
        static const bool built = [] {
            const std::string was = pc::settings().dataDir;
            pc::settings().dataDir = HAL_STORY_DATA_DIR;
            story::objects();
            pc::settings().dataDir = was;
            return true;
        }();
        (void)built;
    }
    // Types text into the view key by key, as ASCII with scan code 0.
    void type(const std::string& text)
    {
        for (char c : text)
            view_->key(0, uint8_t(c));
    }
    static GRole& leader() { return story::partyRoles()[0]; }
    // The visible screen's pixels, row by row.
    static std::vector<uint8_t> screenBytes()
    {
        const auto& vram = pc::card().vram;
        return {vram.begin(), vram.begin() + 640 * 480};
    }
    // The places the text renderer sets writing `sentence` at (x, y), 16 glyphs a line, on a
    // cleared strip of 280 x 30 pixels (the strip is left cleared).
    static std::vector<std::pair<int, int>> sentencePlaces(short sentence, int x, int y)
    {
        GViewPort::bar(short(x), short(y), short(x + 279), short(y + 29), 0);
        textObj->show_sentence(short(x), short(y), sentence, char(255), 16);
        std::vector<std::pair<int, int>> at;
        for (int py = y; py < y + 30 && py < 480; ++py)
            for (int px = x; px < x + 280 && px < 640; ++px)
                if (pixel(px, py) == 255)
                    at.emplace_back(px, py);
        return at;
    }
    // Whether the screen picture `p` shows colour 255 (as `white` holds it) at every place.
    static bool showsAt(const Picture& p, const std::vector<std::pair<int, int>>& at,
                        const uint8_t* white)
    {
        for (const auto& [px, py] : at)
            if (!std::equal(white, white + 3, p.at(px, py)))
                return false;
        return !at.empty();
    }
    std::filesystem::path dir() const { return data_->path(); }
    // Drawn again, the view shows what a view set up afresh on its game shows (the map and the
    // roles: the movies, which move on at every draw, are stopped first).
    void expectDrawnAsSetUpAfresh()
    {
        for (int i = 0; i < story::kMovies; ++i)
            story::movies()[i].stop();
        view_->update();
        const std::vector<uint8_t> drawn = screenBytes();
        view_->setupView();
        view_->update();
        EXPECT_EQ(drawn, screenBytes());
    }

    story::PView* view_ = nullptr;
    ScriptStandIn script_;
    std::unique_ptr<TempDir> data_;
    pc::Settings saved_;
};

// Takes the screen once, the first time its timer runs inside a modal loop.
class ScreenGrab : public TheObj {
public:
    ScreenGrab() { GTimer::add(this, objMethod(&ScreenGrab::grab), 5); }
    ~ScreenGrab() override { GTimer::removeAll(this); }
    short grab()
    {
        if (shot.empty())
            shot = screenShot();
        return 1;
    }
    static std::vector<uint8_t> screenShot()
    {
        const auto& vram = pc::card().vram;
        return {vram.begin(), vram.begin() + 640 * 480};
    }
    std::vector<uint8_t> shot;
};

// The CD-audio calls since the last look, as "stop" and "play N".
inline std::vector<std::string> trackCalls()
{
    std::vector<std::string> out;
    for (const std::string& c : pc::ail::calls()) {
        int track = 0;
        if (c.rfind("AIL_redbook_stop", 0) == 0)
            out.push_back("stop");
        else if (std::sscanf(c.c_str(), "AIL_redbook_track_info(cd,%d)", &track) == 1)
            out.push_back("play " + std::to_string(track));
    }
    pc::ail::clearCalls();
    return out;
}

// The rectangle (left, top, right, bottom) above row `below` where `shot` differs from `before`.
inline std::vector<int> changedRect(const std::vector<uint8_t>& before,
                                    const std::vector<uint8_t>& shot, int below = 480)
{
    int left = 640, top = 480, right = -1, bottom = -1;
    for (int y = 0; y < below; ++y)
        for (int x = 0; x < 640; ++x)
            if (shot[size_t(y) * 640 + x] != before[size_t(y) * 640 + x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {left, top, right, bottom};
}
