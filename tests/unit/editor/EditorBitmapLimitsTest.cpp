// zazuzod editor with hostile files in the resources folder: each is refused from what it
// says, in one message naming it, and the rest of the editor is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "EditorTestSupport.h"
#include "support/Command.h"

using namespace testsupport;

TEST(EditorBitmapLimits, PicturesClaimingAHugeSizeAreLeftOutWithOneMessageEach) {
  ScratchDir bundle, music, out;
  for (const auto& entry : std::filesystem::directory_iterator(ZAZUZOD_RESOURCES_DIR))
    if (entry.path().extension() == ".png")
      std::filesystem::copy_file(entry.path(), bundle / entry.path().filename().string());
  const char* const claimed[] = {"VexlaFilterNewNew@2x.png", "untitled222-6@2x.png", "Pink-4@2x.png"};
  for (const char* name : claimed) WriteZeroPng(bundle / name, 16384, 16384, 1000);

  CommandOptions options;
  options.env = {{"ZAZUZOD_RESOURCES", bundle.Path().string()}, {"XDG_MUSIC_DIR", music.Path().string()}};
  const CommandResult r = RunZazuzod({"editor", out / "e.png", "--scale", "2"}, options);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3) << r.err;
  for (const char* name : claimed) {
    std::string bitmap = name;
    bitmap.erase(bitmap.find("@2x"), 3);
    EXPECT_NE(r.err.find("editor bitmap \"" + bitmap + "\" is too large (" + (bundle / name) +
                         ": 16384 x 16384 pixels, more than the 1593600 of the whole editor at scale 2); "
                         "the controls that use it are left out\n"),
              std::string::npos)
        << r.err;
  }
  cairo_surface_t* png = cairo_image_surface_create_from_png((out / "e.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 1328);
  // Without its background the editor is black but for its controls.
  EXPECT_EQ(PixelAt(png, 2, 2, 2).r, 0);
  cairo_surface_destroy(png);
}
