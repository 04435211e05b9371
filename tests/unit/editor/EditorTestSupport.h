#pragma once
// Helpers of the editor tests: a delegate that records what controls send, pixels of a
// drawn surface and small PNG files; the shared ones (scratch folders, environment guards).

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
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

// Writes, byte by byte, an 8-bit RGBA PNG whose header says w x h and whose data inflates
// to `zeros` zero bytes, however many the picture needs: a tiny file may claim a huge
// picture, or hold far more data than its picture.
inline void WriteZeroPng(const std::string& path, uint32_t w, uint32_t h, uint64_t zeros) {
  std::string out = "\x89PNG\r\n\x1a\n";
  auto u32 = [](std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
  };
  auto chunk = [&](const char* type, const std::string& data) {
    u32(out, uint32_t(data.size()));
    const std::string body = type + data;
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : body) {
      crc ^= c;
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    out += body;
    u32(out, ~crc);
  };
  std::string ihdr;
  u32(ihdr, w);
  u32(ihdr, h);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
  chunk("IHDR", ihdr);

  // zlib, one fixed-Huffman block: a literal zero, then copies of 258 bytes at distance 1.
  std::string z = "\x78\x01";
  uint32_t bits = 0;
  int nbits = 0;
  auto put = [&](uint32_t v, int n) {  // least significant bit first
    for (int k = 0; k < n; ++k) {
      bits |= ((v >> k) & 1u) << nbits;
      if (++nbits == 8) z += char(bits), bits = 0, nbits = 0;
    }
  };
  auto code = [&](uint32_t c, int n) {  // Huffman codes go most significant bit first
    for (int k = n - 1; k >= 0; --k) put((c >> k) & 1u, 1);
  };
  put(1, 1);  // the last block
  put(1, 2);  // fixed codes
  uint64_t left = zeros;
  if (left > 0) code(0x30, 8), --left;                         // literal 0
  for (; left >= 258; left -= 258) code(0xC5, 8), code(0, 5);  // length 258, distance 1
  for (; left > 0; --left) code(0x30, 8);
  code(0, 7);  // end of block
  if (nbits > 0) z += char(bits);
  u32(z, uint32_t((zeros % 65521u) << 16) | 1u);  // Adler-32 of zeros
  chunk("IDAT", z);
  chunk("IEND", "");
  std::ofstream(path, std::ios::binary) << out;
}

}  // namespace testsupport
