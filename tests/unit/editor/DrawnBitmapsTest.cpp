// The committed bitmaps are what their drawing program draws here, pixel for pixel: its font
// comes from a named package and no machine setting reaches it. The program also refuses a
// background whose texts touch each other or a control.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "support/Command.h"
#include "support/Files.h"

using namespace testsupport;

TEST(DrawnBitmaps, TheCommittedPicturesAreWhatTheProgramDraws) {
  ScratchDir dir;
  const CommandResult drawing = RunProgram(ZAZUZOD_DRAW_BITMAPS_BIN, {dir.Path().string()});
  ASSERT_EQ(drawing.status, 0) << drawing.err;
  int compared = 0;
  for (const auto& drawn : std::filesystem::directory_iterator(dir.Path())) {
    const std::filesystem::path committed =
        std::filesystem::path(ZAZUZOD_RESOURCES_DIR) / drawn.path().filename();
    cairo_surface_t* a = cairo_image_surface_create_from_png(drawn.path().c_str());
    cairo_surface_t* b = cairo_image_surface_create_from_png(committed.c_str());
    ASSERT_EQ(cairo_surface_status(b), CAIRO_STATUS_SUCCESS) << committed;
    const int h = cairo_image_surface_get_height(a), stride = cairo_image_surface_get_stride(a);
    ASSERT_EQ(cairo_image_surface_get_width(a), cairo_image_surface_get_width(b)) << committed;
    ASSERT_EQ(h, cairo_image_surface_get_height(b)) << committed;
    EXPECT_EQ(
        std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b), size_t(h) * stride), 0)
        << committed << " is not what resources/draw_bitmaps.cpp draws: redraw it (target bitmaps)";
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
    ++compared;
  }
  EXPECT_EQ(compared, 18);  // eight bitmaps with their scale variants
}
