// The cut-scenes the scripts share: extra role files, one-shot movies and FLC clips at a role's
// place, roles that rise, fly off, vanish or explode, made-up links to the special maps, a list
// flashed on the screen, and the demo run. Each runs to its end before it returns.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/gscene.h"
#include "lib/gviewprt.h"
#include "pc/pc.h"
#include "dialogs.h"
#include "gmovie.h"
#include "listbox.h"
#include "pdata.h"
#include "pview.h"
#include "story.h"

namespace story {

using Shot = MovieShot;

// Plays one-shot movies together, `ms` a frame; the first one's frame count decides. A file
// that does not open draws nothing. `sound` starts before the frame `soundAt`.
void Story::playMovies(std::initializer_list<MovieShot> shots, short ms, const char* sound,
                       short soundAt, const std::function<void()>& afterFrame)
{
    // Every shot gets a movie in this list, even one whose file did not open, so m[0] always
    // belongs to the first shot. A movie that failed to open stays in the list, and isOpen keeps
    // it from being drawn.
    std::vector<std::unique_ptr<GMovie>> m;
    for (const Shot& s : shots) {
        auto g = std::make_unique<GMovie>();
        g->setDir("mov");
        if (!g->open(s.file))
            std::printf("Failed to load %s\n", s.file);
        g->setPos(s.x, s.y);
        m.push_back(std::move(g));
    }
    // With no shots there are no frames at all: nothing is drawn and there is no wait, but a sound
    // with a negative soundAt still plays. attackMovie relies on this for a direction it has no
    // movie for.
    const short frames = m.empty() ? short(0) : m[0]->frameCount();
    // A negative soundAt starts the sound before the first frame. A soundAt at or past the frame
    // count never plays it. playJumpMovie passes 12, so the sound starts just before the
    // thirteenth frame is drawn.
    if (sound && soundAt < 0)
        playSound(sound);
    // Each frame draws every open movie, then runs afterFrame, then waits ms. A 20-frame movie at
    // 80 ms therefore lasts about 1.6 seconds.
    for (short i = 0; i < frames; ++i) {
        if (sound && i == soundAt)
            playSound(sound);
        for (auto& g : m)
            if (g->isOpen() && view)
                g->draw(view, 0);
        // afterFrame runs after the movies are drawn, so whatever it puts on the screen lands over
        // them.
        if (afterFrame)
            afterFrame();
        wait(ms);
    }
    // Counted once per call, whether or not any frame was drawn.
    ++moviesPlayed;
}

// ---------------------------------------------------------------------------------------------
// Extra role files.

void Story::loadRolesWith(const char* name, StoryPeopleArray* people)
{
    const std::string path = std::string("peo\\") + name;
    const short n = pdataObj().appendRoles(path.c_str(), people);
    // A file that is not there adds nothing and must not reset the count.
    if (n > 0)
        pdState.sceneRoleCount = n;
    // Rebuilt even when the file added nothing.
    rebuildSceneRoles();
}

// The three loaders differ only in the people array handed on; the plain one passes none.
void Story::loadRoles(const char* name) { loadRolesWith(name, nullptr); }
void Story::loadCarrierRoles(const char* name) { loadRolesWith(name, &objects().ukPeople); }
void Story::loadBoatRoles(const char* name) { loadRolesWith(name, &objects().boatPeople); }

// ---------------------------------------------------------------------------------------------
// Roles on the screen.

void Story::cellOf(const GRole& r, short* x, short* y, short cw, short ch) const
{
    // Without a view the start point stays (0,0), so the result is the role's place from the map's
    // corner. With a start of (10,5) and 40-pixel cells, a role at (12,8) comes out at (80,120).
    short col = 0, row = 0;
    if (view)
        view->getStartPoint(&col, &row);
    *x = short((r.getX() - col) * cw);
    *y = short((r.getY() - row) * ch);
}

void Story::cellOf(const GRole& r, short* x, short* y) const
{
    // kCellPixels is the cell size used when there is no view to ask.
    short cw = kCellPixels, ch = kCellPixels;
    if (view)
        view->getCellSize(&cw, &ch);
    cellOf(r, x, y, cw, ch);
}

MovieShot Story::shotAt(const GRole& r, const char* file, short dx, short dy) const
{
    short cw = kCellPixels, ch = kCellPixels;
    if (view)
        view->getCellSize(&cw, &ch);
    // Unlike cellOf, this does not subtract the view's start point, so movie positions are map
    // pixels. A role at (5,3) with 40-pixel cells and offsets -60,-60 gives (140,60).
    return {file, short(r.getX() * cw + dx), short(r.getY() * ch + dy)};
}

void Story::slideRole(GRole& r, short dy, short pxStep)
{
    if (!view)
        return;
    // The picture is taken once, with the role's facing at the time of the call.
    const char* img = r.image();
    short x, y;
    cellOf(r, &x, &y);
    const short dir = dy < 0 ? short(-1) : short(1);
    // The picture moves from 0 toward dy in steps of pxStep, with dir giving the sign. For dy -100
    // and pxStep 10, moved runs 0, -10 … -90: ten frames. A dy of 0 draws no frame.
    for (short moved = 0; moved * dir < dy * dir; moved = short(moved + dir * pxStep)) {
        drawView();
        if (img)
            GViewPort::putImage1(x, short(y - 40 + moved), img, 639, 479, 0, 0);
        wait(10);
    }
    showView();
}

void Story::appear(short role)
{
    GRole* r = findRoleSceneFirst(role);
    if (!r)
        return;
    // The role is hidden before vanishRole so that the clip plays over an empty cell; it is shown
    // again only once the clip has finished.
    r->setState(0);
    vanishRole(role);
    r->setState(1);
    showView();
}

void Story::appearInTurn(std::initializer_list<short> roles)
{
    // All roles are hidden first, so the ones still waiting their turn are not seen while an
    // earlier one appears.
    for (short r : roles)
        if (GRole* g = findRoleSceneFirst(r))
            g->setState(0);
    for (short r : roles) {
        appear(r);
        drawView();
    }
}

void Story::vanishRole(short role)
{
    GRole* r = roleFor(role, "vanish");
    if (!r)
        return;
    r->setState(0);
    drawView();
    playSound("appear");
    short x, y;
    cellOf(*r, &x, &y);
    // rand() % 5 + 1 lies in 1..5, so one of run1.flc to run5.flc is picked at random.
    const std::string clip = "mov\\run" + std::to_string(pc::rand() % 5 + 1) + ".flc";
    // The clip is placed relative to the role's screen pixel, 70 pixels left of and 120 above it.
    playClip(short(x - 70), short(y - 120), clip.c_str(), 0);
    drawView();
}

void Story::clipOverRole(short role, const char* sound, const char* clip, short dx, short dy)
{
    GRole* r = findRoleSceneFirst(role);
    if (!r)
        return;
    // The role is hidden only while the clip plays and is shown again afterwards, unlike
    // vanishRole, which leaves it hidden.
    r->setState(0);
    drawView();
    playSound(sound);
    short x, y;
    // Fixed 40-pixel cells are used here whatever size the view reports.
    cellOf(*r, &x, &y, 40, 40);
    playClip(short(x + dx), short(y + dy), clip, 0);
    r->setState(1);
    drawView();
}

void Story::vanishRole34()
{
    // Nothing happens when role 34 is not in the scene list.
    const short s = pdataObj().findSceneRole(34);
    if (s < 0)
        return;
    GRole& r = sceneRoles()[s];
    r.setFacing(2);
    drawView();
    r.setState(0);
    short x, y;
    // The screen place is read while the role is still in the scene list, before removeRole, and
    // the clip is placed from it.
    cellOf(r, &x, &y);
    removeRole(34);
    playSound("appear");
    playClip(short(x - 160), short(y - 150), "mov\\b04.flc", 0);
    drawView();
}

void Story::illMovie(short type)
{
    // The leader is hidden for the movie's length. Type 2 picks dm2.mv, and any other type picks
    // dm.mv.
    GRole& leader = partyRoles()[0];
    leader.setState(0);
    drawView();
    playMovies({shotAt(leader, type == 2 ? "dm2.mv" : "dm.mv", -60, -60)}, 50, "ill");
    leader.setState(1);
}

void Story::riseAt(short type, short full)
{
    GRole& leader = partyRoles()[0];
    leader.setState(0);
    const Shot shot = shotAt(leader, type == 2 ? "up2.mv" : "up.mv", -60, -60);
    // With full 1 the whole movie plays and the leader is shown again afterwards.
    if (full == 1) {
        playMovies({shot}, 50);
        leader.setState(1);
        return;
    }
    // Otherwise only one frame is drawn, with no wait, and the leader stays hidden. Events 10 and
    // 11 call this repeatedly to flip between the two pictures.
    GMovie m;
    m.setDir("mov");
    if (m.open(shot.file) && view) {
        m.setPos(shot.x, shot.y);
        m.draw(view, 0);
    }
    // The count goes up on both paths.
    ++moviesPlayed;
}

short Story::playJumpMovie()
{
    GRole& leader = partyRoles()[0];
    leader.setState(0);
    drawView();
    playMovies({shotAt(leader, "jump.mv", 0, -64)}, 50, "jump", 12);
    leader.setState(1);
    // The result is always 1.
    return 1;
}

void Story::fingerMovies()
{
    GRole& leader = partyRoles()[0];
    leader.setFacing(3);
    drawView();
    // The leader is seen turned to facing 3 for a moment before being hidden for the first movie.
    // The leader is shown again before the second movie.
    wait(80);
    leader.setState(0);
    drawView();
    playMovies({shotAt(leader, "fing1.mv", 0, -112)}, 80);
    leader.setState(1);
    drawView();
    drawView();
    playMovies({shotAt(leader, "fing2.mv", -130, -152)}, 80, "g04");
    drawView();
}

// Placed at the map's corner, at map pixel (0,0).
void Story::bigHeadMovie() { playMovies({{"bighd.mv", 0, 0}}, 50, "g01"); }

void Story::flyAway(short role, short distance, short direction, short spin)
{
    GRole* r = roleFor(role, "fly away");
    if (!r)
        return;
    short X, h;
    // h starts 40 pixels above the cell, where the role's picture is drawn. From here on the role
    // is hidden, and only its picture moves.
    cellOf(*r, &X, &h);
    h = short(h - 40);
    r->setState(0);
    char* img = r->image();
    // Each step is composed off the screen (the map, then the picture over it) and only its
    // rectangle is copied on, so the map is never seen without the role.
    auto frame = [&](short px, short py, short x1, short y1, short x2, short y2, short ms) {
        if (view) {
            // The view's own buffering is switched off only for this one drawView and then
            // restored.
            GViewPort::setBufferMode(1, 0, 0);
            const short buffered = view->isBuffered();
            view->setBuffered(0);
            drawView();
            view->setBuffered(buffered);
            if (img)
                GViewPort::putImage1(px, py, img, 639, 479, 0, 0);
            GViewPort::setBufferMode(0, 0, 0);
            // Only the rectangle x1,y1 to x2,y2 is copied. It must also cover the picture's
            // previous place, or its old pixels would stay on the screen.
            GViewPort::buffer2Video(x1, y1, x2, y2, x1, y1);
        }
        wait(ms);
        ++flySteps;
    };
    // The lift rises 10 × 3 = 30 pixels, sinks 5 × 2 = 10, then rises 10 again: 30 pixels up in
    // all.
    for (int k = 0; k < 10; ++k, h = short(h - 3))
        frame(X, h, X, h, short(X + 39), short(h + 85), 20);
    for (int k = 0; k < 5; ++k, h = short(h + 2))
        frame(X, h, X, short(h - 2), short(X + 39), short(h + 85), 20);
    for (int k = 0; k < 5; ++k, h = short(h - 2))
        frame(X, h, X, h, short(X + 39), short(h + 85), 20);
    // The picture is fetched again because it changes with the facing.
    r->setFacing(direction);
    img = r->image();
    wait(50);
    playSound("fly");
    if (direction == 2) {
        // The role moves left 10 pixels a step until the distance is covered or the picture's
        // right edge, px+39, passes the left side. The rectangle is 49 wide, which covers the
        // 10-pixel trail.
        for (short px = X; px > X - distance; px = short(px - 10)) {
            frame(px, h, px, h, short(px + 49), short(h + 85), 10);
            if (px + 39 < 0)
                break;
        }
    } else if (direction == 1) {
        // The role moves down until the distance is covered or the picture's bottom passes 320.
        // The rectangle starts 10 pixels above to clear the trail.
        for (short py = h; py < h + distance; py = short(py + 10)) {
            frame(X, py, X, short(py - 10), short(X + 49), short(py + 80), 5);
            if (py + 80 > 320)
                break;
        }
    } else if (direction == 0) {
        short facing = 0;
        // With spin 1 the facing cycles 0, 1, 2, 3, 0 … with one step each.
        for (short py = h; py > h - distance; py = short(py - 10)) {
            if (spin == 1) {
                r->setFacing(facing);
                img = r->image();
                facing = short((facing + 1) % 4);
            }
            frame(X, py, X, py, short(X + 49), short(py + 90), 5);
            if (py < 0)
                break;
        }
    }
    // The role is still hidden afterwards (state 0); event 16 shows it again itself.
    drawView();
}

// ---------------------------------------------------------------------------------------------
// Attacks, explosions, arrows.

void Story::consultMovie()
{
    partyRoles()[0].setFacing(2);
    pressKey(kArrowScans[2]);
    moveRole(4, 3, 2, 40, 1);
    GRole* four = findRole(4);
    // If role 4 cannot be found after its move, there is no movie and no closing drawView.
    if (!four)
        return;
    four->setFacing(2);
    drawView();
    playMovies({shotAt(*four, "att2.mv", -80, -50)}, 80, "consult");
    drawView();
}

void Story::attackMovie(short role, short direction)
{
    GRole* r = findRole(role);
    if (!r)
        return;
    r->setFacing(direction);
    // The movie file and offsets for each facing from 0 to 3.
    static const Shot kByDirection[4] = {
        {"att0.mv", -20, -140}, {"att1.mv", -20, -40}, {"att2.mv", -80, -50}, {"att3.mv", 20, -50}};
    drawView();
    if (direction >= 0 && direction < 4) {
        const Shot& s = kByDirection[direction];
        playMovies({shotAt(*r, s.file, s.x, s.y)}, 80, "consult");
    } else {
        // Another direction has no movie, as a file that does not open: no frames, the sound
        // still plays.
        playMovies({}, 80, "consult");
    }
    drawView();
}

void Story::attackAllMovie()
{
    drawView();
    if (GRole* r = findRoleSceneFirst(49))
        playMovies({shotAt(*r, "attall.mv", -120, -200)}, 80, "consult");
    drawView();
    // A role that is not found keeps its explosion at map pixel (0,0).
    Shot shots[3] = {{"expl.mv", 0, 0}, {"expl.mv", 0, 0}, {"expl.mv", 0, 0}};
    const short ids[3] = {106, 107, 108};
    for (int i = 0; i < 3; ++i)
        if (GRole* r = findRoleSceneFirst(ids[i]))
            shots[i] = shotAt(*r, "expl.mv", -60, -100);
    // The places are taken before the roles are removed, and all three explosions then play
    // together.
    for (short id : ids)
        removeRole(id);
    playMovies({shots[0], shots[1], shots[2]}, 80, "bomb");
    drawView();
}

void Story::attackAtRole31()
{
    GRole* r = findRoleSceneFirst(31);
    if (!r)
        return;
    GRole& leader = partyRoles()[0];
    short lx, ly;
    cellOf(leader, &lx, &ly);
    // The rising picture is positioned at the leader's screen place, where it is put again after
    // every frame of the attack; its one drawing as a movie takes that place for map pixels.
    GMovie up;
    up.setDir("mov");
    // If up.mv does not open, kept stays null and the per-frame step draws nothing.
    const bool haveUp = up.open("up.mv") != 0;
    if (haveUp && view) {
        up.setPos(short(lx - 60), short(ly - 60));
        up.draw(view, 0);
    }
    const char* kept = haveUp ? up.image() : nullptr;
    // up stays alive to the end of the function, past this call, which uses its picture on every
    // frame.
    playMovies({shotAt(*r, "att1.mv", -20, -60)}, 80, "consult", -1, [&] {
        if (kept && view)
            GViewPort::putImage1(short(lx - 60), short(ly - 60), kept, 639, 479, 0, 0);
    });
}

void Story::threeAttacks()
{
    drawView();
    auto at = [&](short id, const char* file, short dx, short dy) {
        GRole* r = findRoleSceneFirst(id);
        // A missing role gets its shot at map pixel (0,0), so the other attacks still play.
        return r ? shotAt(*r, file, dx, dy) : Shot{file, 0, 0};
    };
    // Role 31's movie comes first, so its frame count sets the length for all three.
    playMovies(
        {at(31, "att1.mv", -20, -40), at(33, "att2.mv", -80, -50), at(32, "att0.mv", -20, -140)},
        80, "consult");
    drawView();
}

void Story::explodeRole(short role)
{
    GRole* r = findRoleSceneFirst(role);
    if (!r)
        return;
    // Fixed 40-pixel cells are used, with the place taken before the role is removed.
    const Shot s{"expl.mv", short(r->getX() * 40 - 60), short(r->getY() * 40 - 100)};
    removeRole(role);
    playMovies({s}, 80, "bomb");
    drawView();
}

void Story::arrowAndFlower()
{
    GRole* r = findRoleSceneFirst(50);
    // Without role 50 the arrow flies at map pixel (0,0).
    const Shot arrow{"arr.mv", short(r ? r->getX() * 40 - 10 : 0),
                     short(r ? r->getY() * 40 - 100 : 0)};
    playMovies({arrow}, 30, "arrow");
    removeRole(4);
    if (view)
        for (short x : {22, 23})
            for (short y : {10, 11})
                view->removeMapCell(x, y, 1, 0);
    drawView();
    // The flower plays at a fixed map pixel, whatever roles stand there.
    playMovies({{"flower.mv", 840, 200}}, 30, "god");
    loadRoles("vesko10.rle");
    drawView();
}

void Story::arrowAtRole49()
{
    GRole* r = findRoleSceneFirst(49);
    if (!r)
        return;
    playMovies({{"arr2.mv", short(r->getX() * 40), short(r->getY() * 40 - 10)}}, 30, "arrow");
    drawView();
}

// ---------------------------------------------------------------------------------------------
// Clips at roles.

void Story::role10Clip(short part)
{
    // A part outside 1..3 plays nothing.
    if (part < 1 || part > 3)
        return;
    GRole* r = findRoleSceneFirst(10);
    short x = 0, y = 0;
    // Without role 10 the base stays (0,0), so the clip lands at (-60,-94).
    if (r)
        cellOf(*r, &x, &y, 40, 40);
    x = short(x - 60);
    y = short(y - 94);
    if (part == 1) {
        playClip(x, y, "mov\\z0088.flc", 0);
    } else if (part == 2) {
        playSound("tou");
        playClip(x, y, "mov\\z0089.flc", 0);
    } else {
        drawView();
        playSound("don");
        playClip(x, y, "mov\\z0090.flc", 0);
    }
}

void Story::paperClip()
{
    playSound("paper");
    GRole* r = findRoleSceneFirst(34);
    short x = 0, y = 0;
    if (r)
        cellOf(*r, &x, &y, 40, 40);
    // Without role 34 the clip is placed at (-320,-150).
    playClip(short(x - 320), short(y - 150), "mov\\b01.flc", 0);
    drawView();
}

void Story::fightSequence()
{
    playSound("fight2");
    playClip(200, 0, "mov\\b03.flc", 0);
    playClip(82, -40, "mov\\n0041.flc", 0);
    drawView();
    // Each role explodes in its own movie, one after another. Roles that are not found are
    // skipped.
    for (short r : {49, 36, 39, 41})
        explodeRole(r);
    drawView();
}

// ---------------------------------------------------------------------------------------------
// Made-up links.

namespace {

SCENE_LINK madeUpLink(short toX, short toY, const char* frame, short facing, short backLink,
                      const char* roles)
{
    const GRole& leader = partyRoles()[0];
    // The link starts zeroed, so copying at most size-1 characters leaves the name ended. A longer
    // name is cut short.
    SCENE_LINK link{};
    link.flag = 0;
    // The link starts at the leader's current cell.
    link.x = leader.getX();
    link.y = leader.getY();
    link.toX = toX;
    link.toY = toY;
    std::strncpy(link.frame, frame, sizeof link.frame - 1);
    link.facing = uint8_t(facing);
    link.backLink = uint8_t(backLink);
    link.isBack = 0;
    std::strncpy(link.roleFile, roles, sizeof link.roleFile - 1);
    return link;
}

}  // namespace

short Story::goThrough(const SCENE_LINK& link, short state)
{
    // Without a view there is no scene change, and the result is 0.
    if (!view)
        return 0;
    const GRole& leader = partyRoles()[0];
    return view->changeScene(&link, leader.getX(), leader.getY(), state);
}

void Story::hideParty(short first)
{
    for (short i = first; i < kPartySlots; ++i)
        if (partyRoles()[i].isActive())
            partyRoles()[i].setState(0);
}

void Story::enterBigMap()
{
    // There is always a way back: slot 99, or the game's memory when the slot cannot be written.
    pdataObj().saveWayBack();
    hideParty();
    goThrough(madeUpLink(101, 5, "bigmap2.frm", 0, 1, "big6.rle"), 0);
    // The party is hidden on both sides of the scene change.
    hideParty();
    drawView();
}

short Story::enterSpecialScene()
{
    pdataObj().saveWayBack();
    // The result is whatever changeScene returns.
    return goThrough(madeUpLink(159, 111, kSpecialFrame, 2, 0, kSpecialRoles), 1);
}

// ---------------------------------------------------------------------------------------------
// The flashed list and the demo.

void Story::flashList(short x, short y, const int16_t* sentences, short count, short highlight)
{
    // With no view or no items, nothing is shown.
    if (!view || count <= 0)
        return;
    // The sentence numbers are widened into the short array the list takes.
    std::vector<short> items(sentences, sentences + count);
    StoryListBox* list = new StoryListBox(x, y, view, 1);
    list->setItems(count, 1, 100, 18, items.data(), count, 1);
    frameDialog(list);  // the background tile and the six border pieces, as the view's lists
    // The highlight is the row shown as chosen. It only marks the row: the list is up for one
    // wait(100) and is then taken down, and no key is read.
    list->setCursor(0, highlight);
    list->update();
    wait(100);
    list->destroy();
}

short Story::runDemo()
{
    PData& pd = pdataObj();
    GRole* party = partyRoles();
    auto lead = [&](short slot, short id) {
        // Each demo member starts from a blank record placed at slot 0's current cell, with id and
        // person the same, facing 0 and kind 1.
        ROLE_RECORD r = blankRoleRecord();
        r.x = party[0].getX();
        r.y = party[0].getY();
        r.id = id;
        r.person = id;
        r.facing = 0;
        r.kind = 1;
        party[slot].setup(&r, currentPeople);
    };
    setFlag(92);
    lead(0, 1);
    // The first place is walked by a party of one; the packing counts the slots in use, so the
    // members of the game the demo breaks into are let go first, or they would walk along and be
    // counted back in. (The new game at the end forgets them anyway.)
    for (short i = 1; i < kPartySlots; ++i)
        party[i].setup(nullptr, nullptr);
    // The count is set to one before packing, to match the single member set up.
    pdState.partyCount = 1;
    pd.compactParty();
    goThrough(madeUpLink(20, 26, kDemoFrames[0], 0, 0, kDemoRoles[0]), 1);
    moveRole(1, 0, 4, 10, 1);
    runAction(20001, 1);
    moveRole(1, 1, 1, 10, 1);

    // Only slot 0 is rewritten, so the second place is walked by role 0 alone.
    lead(0, 0);
    pd.compactParty();
    goThrough(madeUpLink(16, 9, kDemoFrames[1], 2, 0, "none"), 1);
    moveRole(0, 2, 4, 10, 1);

    // The third place and all the places after it are walked by roles 1 and 8.
    lead(0, 1);
    lead(1, 8);
    pd.compactParty();
    goThrough(madeUpLink(8, 11, kDemoFrames[2], 0, 0, kDemoRoles[2]), 1);
    moveRole(1, 0, 3, 10, 1);
    runAction(20002, 1);
    goThrough(madeUpLink(8, 9, kDemoFrames[3], 0, 0, kDemoRoles[3]), 1);
    moveRole(1, 0, 4, 10, 1);
    runAction(20003, 1);
    goThrough(madeUpLink(72, 44, "ins.frm", 0, 0, "ins.rle"), 1);
    moveRole(1, 0, 3, 10, 1);
    if (GRole* r = findRoleSceneFirst(15))
        r->setFacing(1);
    showView();
    runAction(20004, 1);

    goThrough(madeUpLink(24, 16, "vesko.frm", 0, 0, "vesko8.rle"), 1);
    moveRole(1, 0, 3, 10, 1);
    runAction(20005, 1);

    // A fresh game replaces the demo's state.
    pd.startGame(-1);
    // Whatever the demo lost or won stays in the demo.
    gameOver = 0;
    if (view)
        view->setupView();
    fadeOut(2);
    showView();
    fadeIn(2);
    // The result is always 1.
    return 1;
}

}  // namespace story
