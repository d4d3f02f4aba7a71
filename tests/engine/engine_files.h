// Shared pieces of the engine tests: a fixture with a data directory of its own, and the sample
// data set; byte strings and the stream over memory come from the shared test support.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pc/pc.h"
#include "tests/support/bytes.h"
#include "tests/support/memstream.h"
#include "tests/support/tempdir.h"

// Each test gets an empty data directory of its own (the current directory of the programs).
class DataDirTest : public testing::Test {
protected:
    void SetUp() override
    {
        data_ = std::make_unique<TempDir>("engine_test");
        dir_ = data_->path().string();
        saved_ = pc::settings().dataDir;
        pc::settings().dataDir = dir_;
    }
    void TearDown() override
    {
        pc::settings().dataDir = saved_;
        data_.reset();
    }
    // Writes a file under the data directory; `name` uses '/'.
    void put(const std::string& name, const std::string& bytes) { data_->write(name, bytes); }
    std::unique_ptr<TempDir> data_;
    std::string dir_;
    std::string saved_;
};

// The sample data set made by the maker for this build.
inline void useSampleData() { pc::settings().dataDir = HAL_DATA_DIR; }
