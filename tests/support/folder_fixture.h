// A fixture with a fresh, empty folder of the test's own, removed with all it holds after.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "support/process_helpers.h"

namespace quorlane::testing {

class FolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temporary_path("folder");
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directory(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

}  // namespace quorlane::testing
