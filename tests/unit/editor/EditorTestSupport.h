#pragma once
// Helpers of the editor tests: a delegate that records what controls send, pixels of a
// drawn surface and small PNG files; the shared ones (scratch folders, environment guards).

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/igraphics/IGEditorDelegate.h"
#include "platform/igraphics/IGraphicsCairo.h"
#include "support/Files.h"

namespace testsupport {

// A delegate without a plug-in behind it: it records every value a control sends.
class RecordingDelegate : public iplug::igraphics::IGEditorDelegate {
 public:
  RecordingDelegate() : IGEditorDelegate(51) {}
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override {
    sent.emplace_back(paramIdx, normalizedValue);
  }
  std::vector<std::pair<int, double>> sent;
};

// An ARGB pixel (premultiplied, as cairo keeps it) at a point, at the surface's scale.
struct Pixel {
  int a, r, g, b;
};
inline Pixel PixelAt(cairo_surface_t* surface, double x, double y, int scale = 1) {
  cairo_surface_flush(surface);
  const int px = int(x * scale), py = int(y * scale);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint32_t v = *reinterpret_cast<const uint32_t*>(data + py * stride + px * 4);
  return {int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
}

// Writes a w x h PNG of one colour.
inline void WritePng(const std::string& path, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
}

}  // namespace testsupport
