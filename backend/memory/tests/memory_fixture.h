#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/store/store.h"

namespace zivo::memory {

// Epoch seconds of a local wall-clock time in the test's time zone.
double localTime(int year, int month, int day, int hour, int minute = 0);

// A database with the memory tables and Memory switched on.
class MemoryTest : public ::testing::Test {
protected:
    MemoryTest();
    ~MemoryTest() override;

    // Stores a heard line as the app would post it; answers its id.
    std::int64_t hear(const std::string& text, double start, double now);
    // Stores an item row directly.
    std::int64_t storeItem(const std::string& day, const std::string& kind, const std::string& text, double heard,
                           const std::string& status = "open", const std::string& importance = "medium");
    int count(const char* table);

    std::filesystem::path folder_;
    store::Store store_;
    store::Database db;
};

}  // namespace zivo::memory
