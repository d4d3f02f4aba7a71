// Shared set-up of the strategy state tests: an empty world to build small cases in.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "pc/pc.h"
#include "strategy/sdata.h"
#include "tests/support/tempdir.h"

// A data directory of a test's own: the sample set's files linked in (so files may be added,
// replaced or removed without touching the set) and an empty save folder. It is the current
// directory while the object lives.
class ScratchData {
public:
    ScratchData()
    {
        namespace fs = std::filesystem;
        const fs::path sample = HAL_DATA_DIR;
        for (const auto& e : fs::recursive_directory_iterator(sample)) {
            const fs::path rel = fs::relative(e.path(), sample);
            if (*rel.begin() == "SAVE")
                continue;
            if (e.is_directory())
                fs::create_directories(dir_ / rel.string());
            else
                fs::create_symlink(e.path(), dir_ / rel.string());
        }
        fs::create_directories(dir_ / "SAVE");
        saved_ = pc::settings().dataDir;
        pc::settings().dataDir = dir_.path().string();
        outer_ = current_;
        current_ = this;
    }
    ~ScratchData()
    {
        current_ = outer_;
        pc::settings().dataDir = saved_;
    }
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    // The innermost one alive, or nullptr.
    static const ScratchData* current() { return current_; }
    // Writes a file ('/' between folders), replacing a link of that name.
    void put(const std::string& name, const std::string& bytes) const { dir_.write(name, bytes); }
    std::string read(const std::string& name) const { return dir_.read(name); }
    void remove(const std::string& name) const { dir_.remove(name); }
    bool exists(const std::string& name) const { return dir_.exists(name); }

private:
    TempDir dir_{"strategy_test"};
    std::string saved_;
    const ScratchData* outer_ = nullptr;
    static inline const ScratchData* current_ = nullptr;
};

// The game state object, built before a test sets any state (building it sets the scenario to
// 0, so a test run on its own would otherwise lose the scenario it set first), with the sample
// data set as the current directory so the people pictures load. A test's own data directory
// stays the current one: what the test saves goes there, never into the shared set.
inline SData& gameState()
{
    pc::settings().dataDir =
        ScratchData::current() ? ScratchData::current()->path().string() : HAL_DATA_DIR;
    return sdata();
}

// Officers off the map and free, cities without owner, no lords, no relations, an empty store,
// an empty party.
inline void clearWorld()
{
    for (short i = 0; i < kOfficers; ++i) {
        OFFICER_RECORD& o = officerTable[i];
        o = builtinOfficers[i];
        o.city = kCityNone;
        o.status = -1;
        o.weapon = o.armour = o.trinket = o.mount = -1;
        o.troops = o.food = o.wounded = 0;
    }
    std::memset(cityTable, 0, sizeof cityTable);
    for (CITY_RECORD& c : cityTable)
        c.owner = -1;
    kingList.count = 0;
    for (KING_RECORD& k : kingList.kings)
        k = {-1, 0, 0, 0};
    for (RELATION_RECORD& r : relationTable)
        r = {-1, -1, 0, 0};
    sdState.store.count = 0;
    for (STORE_ENTRY& e : sdState.store.entries)
        e = {-1, 0};
    for (GRole& r : partyRoles)
        r.setup(nullptr, nullptr);
    for (GRole& r : sceneRoles)
        r.setup(nullptr, nullptr);
    warParams.capturedCount = 0;
}

// Puts an officer in a city with the abilities that order the city's lists.
inline void placeOfficer(short i, short city, short martial, short intellect, short status = 1)
{
    OFFICER_RECORD& o = officerTable[i];
    o.city = city;
    o.status = status;
    o.martial = martial;
    o.intellect = intellect;
}

// A party role carrying an officer at a cell.
inline void addToParty(short slot, short officer, short x = 5, short y = 6)
{
    ROLE_RECORD r = blankRoleRecord();
    r.id = officer;
    r.person = officer;
    r.kind = 1;
    partyRoles[slot].setup(&r, gameData().getPeople());
    partyRoles[slot].setPos(x, y);
}
