#pragma once
// A test with a fresh folder of its own, `folder_`, removed with all it holds when the test ends.
// A fixture that sets up more calls this SetUp first and stops on a fatal failure; one that tears
// down more does so before calling this TearDown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "sandbox/program/TemporaryFolder.h"

class TemporaryFolderTest : public ::testing::Test {
protected:
    // `prefix` starts the folder's name, so a folder a crashed test left behind says whose it is.
    explicit TemporaryFolderTest(const char* prefix) : prefix_(prefix) {}

    void SetUp() override {
        std::string error;
        folder_ = sandbox::CreateTemporaryFolder(prefix_, error);
        ASSERT_FALSE(folder_.empty()) << error;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path folder_;

private:
    const char* prefix_;
};
