// zazuzod editor: the picture it writes, the parameters its mouse actions change, and its
// errors.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "EditorTestSupport.h"
#include "host/AudioFile.h"
#include "support/Command.h"

using namespace testsupport;

// The drag starts at the centre of "Freq" (156 to 186 by 280 to 310) and goes up 30 points, one
// knob height; with the knob's gearing of 4 that is 30 / 30 / 4 = 0.25.
TEST(EditorCommand, WritesThePictureAndPrintsWhatTheActionsChanged) {
  ScratchDir dir;
  // Up a quarter on "Freq", a click on "Glitch Wet", a click on the background.
  const CommandResult r = RunZazuzod(
      {"editor", dir / "e.png", "--drag", "171,295,-30", "--click", "496,386", "--click", "50,50"});
  ASSERT_EQ(r.status, 0) << r.err;
  // rfind with position 0 can match only at the start, so this is a prefix test. The value after
  // the name is left open.
  EXPECT_EQ(r.out.rfind("0\tFreq\t", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\n24\tGlitch Wet\t1\n"), std::string::npos) << r.out;
  // Three actions give two lines: the background click changes no parameter and so prints nothing.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;

  cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "e.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 664);
  EXPECT_EQ(cairo_image_surface_get_height(png), 600);
  // 386 is the centre of the switch, which spans 375 to 397, and 8.2 points above it lies on the
  // ring rather than on the face.
  EXPECT_GT(PixelAt(png, 496, 386 - 8.2).r, 200);  // the switch's ring is lit
  EXPECT_LT(PixelAt(png, 496, 426 - 8.2).r, 120);  // "Glitch Dry" stays off
  cairo_surface_destroy(png);
}

TEST(EditorCommand, ScaleTwoDrawsForAHighResolutionScreen) {
  ScratchDir dir;
  ASSERT_EQ(RunZazuzod({"editor", dir / "e.png", "--scale", "2"}).status, 0);
  cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "e.png").c_str());
  EXPECT_EQ(cairo_image_surface_get_width(png), 1328);
  EXPECT_EQ(cairo_image_surface_get_height(png), 1200);
  cairo_surface_destroy(png);
}

TEST(EditorCommand, RendersAudioFirstSoThatTheDisplayShowsTheEngine) {
  ScratchDir dir;
  StereoAudio tone;
  tone.sampleRate = 44100;
  // Two seconds of sound, so the 1.5 seconds asked for below end before the input does.
  for (int i = 0; i < 44100 * 2; ++i) {
    tone.left.push_back(float(0.5 * std::sin(i * 0.05)));
    tone.right.push_back(tone.left.back());
  }
  WriteAudioFile(dir / "tone.wav", tone, SampleFormat::kFloat);
  const CommandResult r = RunZazuzod({"editor", dir / "e.png", "--input", dir / "tone.wav", "--seconds",
                                      "1.5", "--set", "Glitch Wet=1", "--set", "BEAT=0.25"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Values given with --set are not reported; the output lists what mouse actions changed, and
  // there are none here.
  EXPECT_EQ(r.out, "");
  cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "e.png").c_str());
  // Four white slice markers at y 507 from x 119, 30 points apart.
  for (double x : {119.0, 149.0, 179.0, 209.0}) EXPECT_GT(PixelAt(png, x, 507).g, 200) << x;
  cairo_surface_destroy(png);
}

TEST(EditorCommand, BadUsageExitsWithTwo) {
  ScratchDir dir;
  const std::string out = dir / "e.png";
  // --input and --seconds are each refused without the other, and a second output path is refused
  // as well.
  const std::vector<std::string> cases[] = {
      {"editor"},
      {"editor", out, "--scale", "3"},
      {"editor", out, "--drag", "1,2"},
      {"editor", out, "--drag", "1,2,3,alt"},
      {"editor", out, "--click", "x,2"},
      {"editor", out, "--wheel", "1,2"},
      {"editor", out, "--input", "a.wav"},
      {"editor", out, "--seconds", "2"},
      {"editor", out, "--frobnicate"},
      {"editor", out, out},
  };
  for (const auto& args : cases) EXPECT_EQ(RunZazuzod(args).status, 2) << CommandLine(args);
  // One check after the loop covers all the cases, because they share the same output path.
  EXPECT_FALSE(std::filesystem::exists(dir / "e.png"));
}

// A missing folder is the system's refusal (1); a missing input cannot be used as given (2).
TEST(EditorCommand, AMissingFolderOrInputLeavesNoFile) {
  ScratchDir dir;
  EXPECT_EQ(RunZazuzod({"editor", dir / "no/such/e.png"}).status, 1);
  EXPECT_EQ(RunZazuzod({"editor", dir / "e.png", "--input", dir / "missing.wav", "--seconds", "1"}).status,
            2);
  // An entry named "err" is accepted in the folder and an empty folder passes too; a partly
  // written e.png would fail.
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) EXPECT_EQ(e.path().filename(), "err");
}
