// Screens as the tests see them: RGB pictures read from and written to PNG files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top to bottom

    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
    bool operator==(const Picture&) const = default;
};

// Throws std::runtime_error when the file is missing or not a PNG.
Picture readPng(const std::filesystem::path& file);
bool writePng(const std::filesystem::path& file, const Picture& picture);
