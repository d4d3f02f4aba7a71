// Battle dice for tests of both games' battle rules: one seeded, one handing out given numbers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "common/warrand.h"

// A generator of 0..32767 from a seed (splitmix64), the same sequence for the same seed.
class SeededDice : public WarDice {
public:
    explicit SeededDice(uint64_t seed) : s_(seed) {}
    int next() override
    {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return int((z ^ (z >> 31)) >> 49);
    }

private:
    uint64_t s_;
};

// Hands out given numbers in turn, then `tail` forever; counts the draws.
class ScriptedDice : public WarDice {
public:
    ScriptedDice(std::initializer_list<int> values = {}, int tail = 0)
        : values_(values), tail_(tail)
    {
    }
    void set(std::vector<int> values, int tail = 0)
    {
        values_ = std::move(values);
        next_ = 0;
        tail_ = tail;
    }
    int next() override
    {
        ++drawn;
        return next_ < values_.size() ? values_[next_++] : tail_;
    }
    size_t left() const { return values_.size() - std::min(next_, values_.size()); }
    int drawn = 0;

private:
    std::vector<int> values_;
    size_t next_ = 0;
    int tail_;
};
