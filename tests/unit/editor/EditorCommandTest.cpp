// zazuzod editor: the picture it writes, the parameters its mouse actions change, and its
// errors.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "EditorTestUtil.h"
#include "host/AudioFile.h"

// GCC 12 at -O3 reports an overlap inside std::string's insert for "'" + path, on a path
// that cannot run: a false positive of that compiler, so it is silenced for this file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

using namespace editor_test;

namespace {

struct EditorRun {
  int status;
  std::string out;
};

// stderr goes to the test's log.
EditorRun Editor(const std::string& args) {
  const std::string cmd = std::string("'") + ZAZUZOD_BIN + "' editor " + args;
  EditorRun r{-1, {}};
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int w = ::pclose(p);
  r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  return r;
}

}  // namespace

TEST(EditorCommand, WritesThePictureAndPrintsWhatTheActionsChanged) {
  ScratchDir dir;
  // Up a quarter on "Freq", a click on "Glitch Wet", a click on the background.
  const EditorRun r = Editor("'" + (dir / "e.png") + "' --drag 171,295,-30 --click 496,386 --click 50,50");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("0\tFreq\t", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\n24\tGlitch Wet\t1\n"), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;

  cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "e.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 664);
  EXPECT_EQ(cairo_image_surface_get_height(png), 600);
  EXPECT_GT(PixelAt(png, 496, 386 - 8.2).r, 200);  // the switch's ring is lit
  EXPECT_LT(PixelAt(png, 496, 426 - 8.2).r, 120);  // "Glitch Dry" stays off
  cairo_surface_destroy(png);
}

TEST(EditorCommand, ScaleTwoDrawsForAHighResolutionScreen) {
  ScratchDir dir;
  ASSERT_EQ(Editor("'" + (dir / "e.png") + "' --scale 2").status, 0);
  cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "e.png").c_str());
  EXPECT_EQ(cairo_image_surface_get_width(png), 1328);
  EXPECT_EQ(cairo_image_surface_get_height(png), 1200);
  cairo_surface_destroy(png);
}

TEST(EditorCommand, RendersAudioFirstSoThatTheDisplayShowsTheEngine) {
  ScratchDir dir;
  StereoAudio tone;
  tone.sampleRate = 44100;
  for (int i = 0; i < 44100 * 2; ++i) {
    tone.left.push_back(float(0.5 * std::sin(i * 0.05)));
    tone.right.push_back(tone.left.back());
  }
  WriteAudioFile(dir / "tone.wav", tone, SampleFormat::kFloat);
  const EditorRun r = Editor("'" + (dir / "e.png") + "' --input '" + (dir / "tone.wav") +
                       "' --seconds 1.5 --set 'Glitch Wet=1' --set BEAT=0.25");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "e.png").c_str());
  // Four white slice markers at y 507 from x 119, 30 points apart.
  for (double x : {119.0, 149.0, 179.0, 209.0}) EXPECT_GT(PixelAt(png, x, 507).g, 200) << x;
  cairo_surface_destroy(png);
}

TEST(EditorCommand, BadUsageExitsWithTwo) {
  ScratchDir dir;
  const std::string out = "'" + (dir / "e.png") + "'";
  for (const std::string& args : {std::string(""), out + " --scale 3", out + " --drag 1,2", out + " --drag 1,2,3,alt",
                                  out + " --click x,2", out + " --wheel 1,2", out + " --input a.wav",
                                  out + " --seconds 2", out + " --frobnicate", out + " " + out})
    EXPECT_EQ(Editor(args + " 2>'" + (dir / "err") + "'").status, 2) << args;
  EXPECT_FALSE(std::filesystem::exists(dir / "e.png"));
}

// A missing folder is the system's refusal (1); a missing input cannot be used as given (2).
TEST(EditorCommand, AMissingFolderOrInputLeavesNoFile) {
  ScratchDir dir;
  const std::string err = " 2>'" + (dir / "err") + "'";
  EXPECT_EQ(Editor("'" + (dir / "no/such/e.png") + "'" + err).status, 1);
  EXPECT_EQ(Editor("'" + (dir / "e.png") + "' --input '" + (dir / "missing.wav") + "' --seconds 1" + err).status, 2);
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) EXPECT_EQ(e.path().filename(), "err");
}
