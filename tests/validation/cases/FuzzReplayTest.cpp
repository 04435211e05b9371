// Every seed of the fuzz corpus and every input a fuzzer once crashed on, replayed through
// the fuzz targets' bodies in the ordinary builds.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;

// Gathers one target's files from both folders. A folder that does not exist is skipped, so a
// target with no regressions yet still replays its corpus.
std::vector<fs::path> Inputs(const std::string& target) {
  std::vector<fs::path> files;
  for (const char* kind : {"corpus", "regressions"}) {
    fs::path dir = fs::path(ZAZUZOD_FUZZ_DIR) / kind / target;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) files.push_back(e.path());
  }
  // Directory iteration has no defined order; sorting replays the files in the same sequence on
  // every run.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<uint8_t> Read(const fs::path& p) {
  const std::string bytes = testsupport::ReadFile(p);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void Replay(const std::string& target, void (*body)(const uint8_t*, size_t)) {
  // A failure reported by a body becomes a non-fatal test failure, and the trace set in the loop
  // names the input it came from.
  fuzz::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
  std::vector<fs::path> files = Inputs(target);
  // Without this check a wrong folder or target name would replay nothing and pass.
  EXPECT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::vector<uint8_t> bytes = Read(file);
    body(bytes.data(), bytes.size());
  }
  fuzz::SetFailureHandler(nullptr);
}

TEST(FuzzReplay, StateRestore) { Replay("state", fuzz::StateRestore); }
TEST(FuzzReplay, StateFile) { Replay("state_file", fuzz::StateFile); }
TEST(FuzzReplay, Render) { Replay("render", fuzz::Render); }

}  // namespace
