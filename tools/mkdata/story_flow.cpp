// The sample story's action file: story_flow.txt, a readable list of records and their steps,
// turned into "pflow.atn" ("act ", the record count, the byte length, then the records of
// 16-bit words: length, kind, id, body).
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "story.h"

namespace mkdata {

namespace {

// One step kind: its opcode goes into the record, and exactly this many numbers must follow its
// word.
struct Step {
    int16_t opcode;
    int operands;
};

// Built once, on the first call; an unknown step word makes find return the end iterator.
const std::map<std::string, Step>& steps()
{
    static const std::map<std::string, Step> m = {
        {"say", {10002, 2}},      {"event", {10003, 1}},   {"battle", {10004, 1}},
        {"flag", {10005, 1}},     {"walk", {10006, 3}},    {"place", {10007, 3}},
        {"face", {10008, 2}},     {"fadeout", {10009, 0}}, {"fadein", {10010, 0}},
        {"recentre", {10011, 0}}, {"wait", {10012, 1}},    {"message", {10013, 1}},
        {"call", {10014, 1}},     {"remove", {10015, 1}},  {"treasure", {10016, 1}},
    };
    return m;
}

}  // namespace

// Each "action" or "talk" line starts a new record, and each later step line adds its opcode and
// operands to the last record; the records are then packed after a header.
std::vector<uint8_t> actionFile(const std::filesystem::path& source)
{
    std::ifstream f(source);
    if (!f)
        throw Error("cannot open the story source " + source.string());
    std::vector<std::vector<int16_t>> records;
    std::string line;
    int lineNo = 0;
    while (std::getline(f, line)) {
        ++lineNo;
        const std::string where = source.filename().string() + ":" + std::to_string(lineNo) + ": ";
        // Everything from '#' onward is dropped, so a blank or comment-only line has no word and
        // is skipped.
        if (const size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word))
            continue;
        std::vector<long> args;
        long v;
        while (in >> v)
            args.push_back(v);
        // Reading numbers stops at the first non-number, so only reaching the end of the line
        // shows every token was numeric; "wait 3x" fails here.
        if (!in.eof())
            throw Error(where + "a number was expected");
        // The check comes before the int16_t casts below, so no operand is truncated.
        for (long a : args)
            if (a < -32768 || a > 32767)
                throw Error(where + "a number out of range");
        if (word == "action" || word == "talk") {
            if (args.size() != 1)
                throw Error(where + word + " takes its number");
            // A record opens with kind 10000 (action) or 10001 (talk), then its id.
            records.push_back({int16_t(word == "action" ? 10000 : 10001), int16_t(args[0])});
            continue;
        }
        const auto s = steps().find(word);
        if (s == steps().end())
            throw Error(where + "unknown step " + word);
        if (records.empty())
            throw Error(where + "a step before any record");
        if (int(args.size()) != s->second.operands)
            throw Error(where + word + " takes " + std::to_string(s->second.operands) + " numbers");
        records.back().push_back(s->second.opcode);
        for (long a : args)
            records.back().push_back(int16_t(a));
    }
    Bytes area;
    for (const auto& r : records) {
        // The count word counts kind, id and steps but not itself: "talk 4" then "wait 2" packs as
        // 4, 10001, 4, 10012, 2.
        area.i16(int(r.size()));
        for (int16_t w : r)
            area.i16(w);
    }
    Bytes out;
    out.raw("act ", 4);
    out.i16(int(records.size()));
    // The length covers only the packed records, not this header.
    out.u32(uint32_t(area.size()));
    out.raw(area.data());
    return out.data();
}

}  // namespace mkdata
