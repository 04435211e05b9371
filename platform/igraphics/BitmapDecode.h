#pragma once
// A bitmap file decoded into RGBA pixels, 8 bits a channel, row after row, within the
// editor's bounds (IGraphics::BitmapLimits).

#include <memory>
#include <string>

#include "IGraphics.h"

namespace iplug::igraphics {

struct ImageFreer {
  void operator()(unsigned char* p) const;
};

struct DecodedBitmap {
  int width = 0;
  int height = 0;
  std::unique_ptr<unsigned char, ImageFreer> rgba;  // null: no bitmap
};

using BitmapLimits = IGraphics::BitmapLimits;
using BitmapProblem = IGraphics::BitmapProblem;

// The file's pixels; without them, `problem` says why (it keeps its default, "cannot be
// decoded", where the decoder alone refused the file).
DecodedBitmap DecodeBitmapFile(const std::string& path, const BitmapLimits& limits, BitmapProblem& problem);

}  // namespace iplug::igraphics
