// Draws the editor's eight bitmaps and their scale variants with cairo:
//   zazuzod_draw_bitmaps OUTPUT_DIR
// The control labels on the background are placed from the parameter table, and no label may
// touch another or a control (the program fails, naming them). The committed
// PNGs are what the build uses; run this (target "bitmaps") after changing the look.

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../editor/EditorBitmaps.h"
#include "../platform/igraphics/BitmapLookup.h"

namespace {

// Names kept short where cairo's own are: cr is the drawing context, cx and cy a centre, r a
// radius, w and h a width and a height, y0 the top of a frame within a strip.

// ---- Sizes in points (the layout takes them from the pictures) ----
constexpr int kKnobSize = 30;
constexpr int kFaderW = 18, kFaderH = 70;
constexpr int kSwitchSize = 22;
constexpr int kLedSize = 10;
constexpr int kScreenW = 152, kScreenH = 96;
constexpr int kFractionsW = 40, kFractionsH = 44;

// Cap centres of the fader's three frames, from the top of the fader.
constexpr double kFaderCapY[3] = {55, 35, 15};
// The fader's slot leaves this much of the fader free at its top and bottom.
constexpr double kFaderSlotInset = 8;

struct Rgb {
  double r, g, b;
};
constexpr Rgb Hex(unsigned rgb) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}

const Rgb kText = Hex(0xc9ced6);
const Rgb kTextDim = Hex(0x7d838d);
const Rgb kKnobAccent = Hex(0xff9f43);
const Rgb kPinkAccent = Hex(0xff5fa8);
const Rgb kNameText = Hex(0xeef0f3);
const Rgb kNearBlack = Hex(0x050506);  // edges, slots and the header's underline

void SetRgb(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Angle on a knob: -135 degrees (minimum) to +135 (maximum), 0 at the top, clockwise.
double KnobAngle(double value) { return (-135.0 + 270.0 * value) * M_PI / 180.0 - M_PI / 2; }

// Radii around a knob's centre: the value arc, and the ticks on the background around it.
constexpr double kValueArcRadius = 13.2, kValueArcWidth = 2.0;
constexpr double kTickInner = 16.3, kTickOuter = 18.6;
// Ticks around the knobs: ten steps on the rotary knobs, six on the rate knob's seven positions.
constexpr int kKnobTicks = 11, kRateTicks = 7;

// A gradient's colour stops, and a circle filled with a gradient (which it then releases).
struct Stop {
  double offset, r, g, b, a = 1.0;
};
cairo_pattern_t* WithStops(cairo_pattern_t* pattern, std::initializer_list<Stop> stops) {
  for (const Stop& s : stops) cairo_pattern_add_color_stop_rgba(pattern, s.offset, s.r, s.g, s.b, s.a);
  return pattern;
}
cairo_pattern_t* Radial(double cx0, double cy0, double r0, double cx1, double cy1, double r1,
                        std::initializer_list<Stop> stops) {
  return WithStops(cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1), stops);
}
cairo_pattern_t* Vertical(double y0, double y1, std::initializer_list<Stop> stops) {
  return WithStops(cairo_pattern_create_linear(0, y0, 0, y1), stops);
}
void FillCircle(cairo_t* cr, cairo_pattern_t* pattern, double cx, double cy, double r) {
  cairo_set_source(cr, pattern);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
}

enum class Align { kLeft, kCenter, kRight };

// The labels' fonts, read from the files of a named package so that every machine draws the
// same pixels; fontconfig's own settings are left out for the same reason.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";  // fonts-dejavu-extra
constexpr const char* kFontFiles[2] = {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf"};

// Lives as long as the process: cairo's font caches may hold the faces until exit.
struct Fonts {
  FT_Library library = nullptr;
  cairo_font_face_t* cairoFaces[2] = {nullptr, nullptr};
  cairo_font_options_t* options = cairo_font_options_create();
  bool Load() {
    if (FT_Init_FreeType(&library) != 0) return false;
    for (int i = 0; i < 2; ++i) {
      const std::string path = std::string(kFontDir) + kFontFiles[i];
      FT_Face face = nullptr;
      if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "draw_bitmaps: cannot read the font %s (package fonts-dejavu-extra)\n",
                     path.c_str());
        return false;
      }
      // cairo releases the FreeType face with its own last reference.
      static const cairo_user_data_key_t kFaceKey{};
      cairoFaces[i] = cairo_ft_font_face_create_for_ft_face(face, 0);
      cairo_font_face_set_user_data(cairoFaces[i], &kFaceKey, face,
                                    [](void* f) { FT_Done_Face(FT_Face(f)); });
    }
    // Heights snapped to whole pixels keep small capitals crisp; advances come from the font.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    return true;
  }
};
Fonts gFonts;

// Text sizes, in points: capitals of 7.3 and 7.7 pixels at scale 1, which the hinting draws
// 8 pixels high.
constexpr double kSmallText = 10.0;  // position names, captions
constexpr double kLabelText = 10.5;  // control labels

// Box in editor points.
struct Box {
  double x0, y0, x1, y1;
  bool Overlaps(const Box& other, double gap = 0) const {
    return x0 < other.x1 + gap && other.x0 < x1 + gap && y0 < other.y1 + gap && other.y0 < y1 + gap;
  }
};

// The ink boxes of the background's texts, for the overlap check; null while drawing others.
struct PlacedText {
  std::string text;
  Box box;
};
std::vector<PlacedText>* gPlacedTexts = nullptr;

void SetFont(cairo_t* cr, double size, bool bold) {
  cairo_set_font_face(cr, gFonts.cairoFaces[bold ? 1 : 0]);
  cairo_set_font_size(cr, size);
  cairo_set_font_options(cr, gFonts.options);
}

// The ink of a text set in the font at that size (and leaves the font set).
cairo_text_extents_t Ink(cairo_t* cr, const char* text, double size, bool bold) {
  SetFont(cr, size, bold);
  cairo_text_extents_t ink;
  cairo_text_extents(cr, text, &ink);
  return ink;
}

// One run of text at baseline y, spaced by the font's advances; its ink box is recorded in
// editor points. Returns where the run ends.
double Text(cairo_t* cr, const char* text, double x, double y, double size, Rgb colour,
            Align align = Align::kCenter, bool bold = true) {
  const cairo_text_extents_t ink = Ink(cr, text, size, bold);
  const double start = align == Align::kLeft     ? x
                       : align == Align::kCenter ? x - ink.x_advance / 2
                                                 : x - ink.x_advance;
  SetRgb(cr, colour);
  cairo_move_to(cr, start, y);
  cairo_show_text(cr, text);
  const double end = start + ink.x_advance;
  if (!gPlacedTexts) return end;
  // The corners through the current matrix (the side plates are rotated), less the canvas scale.
  double unitX = 1, unitY = 0;
  cairo_user_to_device_distance(cr, &unitX, &unitY);
  const double scale = std::hypot(unitX, unitY);
  Box box{1e9, 1e9, -1e9, -1e9};
  for (double cornerX : {start + ink.x_bearing, start + ink.x_bearing + ink.width})
    for (double cornerY : {y + ink.y_bearing, y + ink.y_bearing + ink.height}) {
      double dx = cornerX, dy = cornerY;
      cairo_user_to_device(cr, &dx, &dy);
      box = {std::min(box.x0, dx / scale), std::min(box.y0, dy / scale), std::max(box.x1, dx / scale),
             std::max(box.y1, dy / scale)};
    }
  gPlacedTexts->push_back({text, box});
  return end;
}

// Width and height of a text's ink.
std::pair<double, double> InkSize(cairo_t* cr, const char* text, double size) {
  const cairo_text_extents_t ink = Ink(cr, text, size, true);
  return {ink.width, ink.height};
}

// A surface for one bitmap at a scale: w x (h * frames) points.
struct Canvas {
  cairo_surface_t* surface;
  cairo_t* cr;
  Canvas(int w, int h, int scale) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale);
    cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
  }
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  bool Save(const std::string& path) const {
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "draw_bitmaps: cannot write %s\n", path.c_str());
      return false;
    }
    return true;
  }
};

// The editor looks the variants up under these names.
std::string VariantName(const char* file, int scale) {
  return iplug::igraphics::ScaledBitmapName(file, scale);
}

// ---- Knobs ----

// One frame of a knob strip at value 0 to 1; the pink one is the seven-position knob.
void DrawKnobFrame(cairo_t* cr, double cx, double cy, double value, Rgb accent, bool pink) {
  const double minAngle = KnobAngle(0), angle = KnobAngle(value), maxAngle = KnobAngle(1);
  // Track and value arc.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, kValueArcWidth);
  SetRgb(cr, Hex(0x0c0d10));
  cairo_arc(cr, cx, cy, kValueArcRadius, minAngle, maxAngle);
  cairo_stroke(cr);
  if (value > 0.001) {
    SetRgb(cr, accent);
    cairo_arc(cr, cx, cy, kValueArcRadius, minAngle, angle);
    cairo_stroke(cr);
  }
  // Shadow, body and cap.
  FillCircle(cr, Radial(cx, cy + 1.5, 8, cx, cy + 1.5, 12.5, {{0, 0, 0, 0, 0.6}, {1, 0, 0, 0, 0}}), cx,
             cy + 1.5, 12.5);
  FillCircle(cr, Vertical(cy - 11, cy + 11, {{0, 0.44, 0.46, 0.50}, {1, 0.13, 0.14, 0.16}}), cx, cy, 10.6);
  SetRgb(cr, Hex(0x08090b));
  cairo_set_line_width(cr, 0.8);
  cairo_arc(cr, cx, cy, 10.6, 0, 2 * M_PI);
  cairo_stroke(cr);
  if (pink)
    FillCircle(cr, Radial(cx - 2.5, cy - 3.5, 1, cx, cy, 8.5, {{0, 0.52, 0.33, 0.43}, {1, 0.22, 0.14, 0.19}}),
               cx, cy, 8.4);
  else
    FillCircle(cr, Radial(cx - 2.5, cy - 3.5, 1, cx, cy, 8.5, {{0, 0.38, 0.40, 0.44}, {1, 0.17, 0.18, 0.21}}),
               cx, cy, 8.4);

  // Pointer.
  const double cosA = std::cos(angle), sinA = std::sin(angle);
  cairo_set_line_width(cr, 2.0);
  SetRgb(cr, pink ? kPinkAccent : Hex(0xf4f4f4));
  cairo_move_to(cr, cx + cosA * 3.0, cy + sinA * 3.0);
  cairo_line_to(cr, cx + cosA * 9.2, cy + sinA * 9.2);
  cairo_stroke(cr);
}

bool WriteKnobStrip(const std::string& dir, const EditorBitmap& bitmap, Rgb accent, bool pink, int scale) {
  Canvas canvas(kKnobSize, kKnobSize * bitmap.frames, scale);
  for (int frame = 0; frame < bitmap.frames; ++frame) {
    const double value = double(frame) / (bitmap.frames - 1);
    DrawKnobFrame(canvas.cr, kKnobSize / 2.0, kKnobSize * frame + kKnobSize / 2.0, value, accent, pink);
  }
  return canvas.Save(dir + "/" + VariantName(bitmap.fileName, scale));
}

// ---- Fader ----

void DrawFaderFrame(cairo_t* cr, double y0, int frame) {
  const double cx = kFaderW / 2.0;
  // Slot.
  RoundedRect(cr, cx - 2.2, y0 + kFaderSlotInset, 4.4, kFaderH - 2 * kFaderSlotInset, 2.2);
  SetRgb(cr, Hex(0x050607));
  cairo_fill_preserve(cr);
  SetRgb(cr, Hex(0x3a3e45));
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
  // Detents.
  cairo_set_line_width(cr, 1.0);
  SetRgb(cr, Hex(0x6b717b));
  for (double y : kFaderCapY) {
    cairo_move_to(cr, 1.0, y0 + y);
    cairo_line_to(cr, 4.5, y0 + y);
    cairo_move_to(cr, kFaderW - 4.5, y0 + y);
    cairo_line_to(cr, kFaderW - 1.0, y0 + y);
  }
  cairo_stroke(cr);
  // Cap with its shadow.
  const double cy = y0 + kFaderCapY[frame];
  RoundedRect(cr, 1.5, cy - 5 + 1.5, kFaderW - 3, 10, 2);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
  cairo_fill(cr);
  cairo_pattern_t* cap = cairo_pattern_create_linear(0, cy - 5, 0, cy + 5);
  cairo_pattern_add_color_stop_rgb(cap, 0, 0.88, 0.89, 0.91);
  cairo_pattern_add_color_stop_rgb(cap, 0.5, 0.66, 0.68, 0.71);
  cairo_pattern_add_color_stop_rgb(cap, 1, 0.42, 0.44, 0.47);
  RoundedRect(cr, 1.5, cy - 5, kFaderW - 3, 10, 2);
  cairo_set_source(cr, cap);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(cap);
  SetRgb(cr, Hex(0x1a1b1e));
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
  SetRgb(cr, Hex(0x16171a));
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, 3.5, cy);
  cairo_line_to(cr, kFaderW - 3.5, cy);
  cairo_stroke(cr);
}

bool WriteFader(const std::string& dir, int scale) {
  Canvas canvas(kFaderW, kFaderH * 3, scale);
  for (int frame = 0; frame < 3; ++frame) DrawFaderFrame(canvas.cr, kFaderH * frame, frame);
  return canvas.Save(dir + "/" + VariantName(kFaderBitmap.fileName, scale));
}

// ---- Switch ----

void DrawSwitchFrame(cairo_t* cr, double y0, bool on) {
  const double cx = kSwitchSize / 2.0, cy = y0 + kSwitchSize / 2.0;
  FillCircle(cr, Vertical(cy - 11, cy + 11, {{0, 0.05, 0.05, 0.06}, {1, 0.27, 0.28, 0.31}}), cx, cy, 10.6);
  // Light ring.
  if (on)
    FillCircle(cr, Radial(cx, cy, 5, cx, cy, 10.5, {{0, 1.0, 0.70, 0.25, 0.9}, {1, 1.0, 0.55, 0.10, 0.0}}),
               cx, cy, 10.5);
  cairo_set_line_width(cr, 1.6);
  if (on)
    SetRgb(cr, Hex(0xffc15a));
  else
    SetRgb(cr, Hex(0x3a2c16));
  cairo_arc(cr, cx, cy, 8.2, 0, 2 * M_PI);
  cairo_stroke(cr);
  // Button body, pressed in when on.
  const double press = on ? 0.4 : 0.0;
  const double top = 0.47 - press * 0.2;
  FillCircle(cr, Vertical(cy - 7, cy + 7, {{0, top, top + 0.02, top + 0.06}, {1, 0.16, 0.17, 0.19}}), cx,
             cy + press, 6.6);
  cairo_arc(cr, cx, cy + press, 6.6, 0, 2 * M_PI);
  SetRgb(cr, Hex(0x0a0b0d));
  cairo_set_line_width(cr, 0.7);
  cairo_stroke(cr);
}

bool WriteSwitch(const std::string& dir, int scale) {
  Canvas canvas(kSwitchSize, kSwitchSize * 2, scale);
  DrawSwitchFrame(canvas.cr, 0, false);
  DrawSwitchFrame(canvas.cr, kSwitchSize, true);
  return canvas.Save(dir + "/" + VariantName(kSwitchBitmap.fileName, scale));
}

// ---- Light ----

void DrawLedFrame(cairo_t* cr, double y0, bool on) {
  const double cx = kLedSize / 2.0, cy = y0 + kLedSize / 2.0;
  if (on)
    FillCircle(cr, Radial(cx, cy, 2, cx, cy, 5, {{0, 0.35, 1.0, 0.45, 0.8}, {1, 0.2, 1.0, 0.3, 0.0}}), cx, cy,
               5);
  SetRgb(cr, Hex(0x050605));
  cairo_arc(cr, cx, cy, 3.9, 0, 2 * M_PI);
  cairo_fill(cr);
  const double lx = cx - 0.8, ly = cy - 1.0;
  if (on)
    FillCircle(cr,
               Radial(lx, ly, 0.3, cx, cy, 3.3,
                      {{0, 0.85, 1.0, 0.85}, {0.45, 0.30, 0.98, 0.42}, {1, 0.05, 0.62, 0.20}}),
               cx, cy, 3.2);
  else
    FillCircle(cr, Radial(lx, ly, 0.3, cx, cy, 3.3, {{0, 0.22, 0.33, 0.24}, {1, 0.05, 0.13, 0.07}}), cx, cy,
               3.2);
}

bool WriteLed(const std::string& dir, int scale) {
  Canvas canvas(kLedSize, kLedSize * 2, scale);
  DrawLedFrame(canvas.cr, 0, false);
  DrawLedFrame(canvas.cr, kLedSize, true);
  return canvas.Save(dir + "/" + VariantName(kLedBitmap.fileName, scale));
}

// ---- Glitch screen frame ----

// The glitch display's rectangle inside the frame picture.
struct Glass {
  double x, y, w, h;
};
constexpr Glass kGlass{kGlitchDisplayRect[0] - kGlitchScreenPos.x, kGlitchDisplayRect[1] - kGlitchScreenPos.y,
                       kGlitchDisplayRect[2] - kGlitchDisplayRect[0],
                       kGlitchDisplayRect[3] - kGlitchDisplayRect[1]};
// The display keeps this margin inside each side for the bar.
constexpr double kBarInset = 4;

// The raised bezel: a gradient with a dark outline and a faint inner highlight.
void DrawBezel(cairo_t* cr) {
  cairo_pattern_t* bezel = cairo_pattern_create_linear(0, 0, 0, kScreenH);
  cairo_pattern_add_color_stop_rgb(bezel, 0, 0.27, 0.28, 0.31);
  cairo_pattern_add_color_stop_rgb(bezel, 1, 0.10, 0.11, 0.12);
  RoundedRect(cr, 0.5, 0.5, kScreenW - 1, kScreenH - 1, 7);
  cairo_set_source(cr, bezel);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(bezel);
  SetRgb(cr, kNearBlack);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  RoundedRect(cr, 1.5, 1.5, kScreenW - 3, kScreenH - 3, 6);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.06);
  cairo_stroke(cr);
}

// The recess around the display and the dark green glass in it.
void DrawGlass(cairo_t* cr) {
  RoundedRect(cr, kGlass.x - 2.5, kGlass.y - 2.5, kGlass.w + 5, kGlass.h + 5, 3.5);
  SetRgb(cr, Hex(0x020303));
  cairo_fill(cr);
  const double cx = kGlass.x + kGlass.w / 2, cy = kGlass.y + kGlass.h / 2;
  cairo_pattern_t* glass = cairo_pattern_create_radial(cx, cy, 10, cx, cy, kGlass.w * 0.7);
  cairo_pattern_add_color_stop_rgb(glass, 0, 0.035, 0.10, 0.085);
  cairo_pattern_add_color_stop_rgb(glass, 1, 0.012, 0.035, 0.03);
  RoundedRect(cr, kGlass.x, kGlass.y, kGlass.w, kGlass.h, 2);
  cairo_set_source(cr, glass);
  cairo_fill(cr);
  cairo_pattern_destroy(glass);
}

// Grid lines, one column per eighth of the bar and rows every 10 points, and the bar's
// baseline under the markers.
void DrawGrid(cairo_t* cr) {
  cairo_set_line_width(cr, 0.5);
  cairo_set_source_rgba(cr, 0.35, 0.95, 0.75, 0.10);
  for (int i = 1; i < 8; ++i) {
    const double x = kGlass.x + kBarInset + (kGlass.w - 2 * kBarInset) * i / 8.0;
    cairo_move_to(cr, x, kGlass.y + 2);
    cairo_line_to(cr, x, kGlass.y + kGlass.h - 2);
  }
  for (double y = kGlass.y + 10; y < kGlass.y + kGlass.h - 1; y += 10) {
    cairo_move_to(cr, kGlass.x + 2, y);
    cairo_line_to(cr, kGlass.x + kGlass.w - 2, y);
  }
  cairo_stroke(cr);
  constexpr double kBaselineY = 38;
  cairo_set_source_rgba(cr, 0.35, 0.95, 0.75, 0.25);
  cairo_move_to(cr, kGlass.x + kBarInset, kGlass.y + kBaselineY);
  cairo_line_to(cr, kGlass.x + kGlass.w - kBarInset, kGlass.y + kBaselineY);
  cairo_stroke(cr);
}

// A soft light reflection over the glass's upper part.
void DrawReflection(cairo_t* cr) {
  cairo_pattern_t* shine = cairo_pattern_create_linear(0, kGlass.y, 0, kGlass.y + kGlass.h * 0.45);
  cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, 0.07);
  cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, 0.0);
  RoundedRect(cr, kGlass.x, kGlass.y, kGlass.w, kGlass.h * 0.45, 2);
  cairo_set_source(cr, shine);
  cairo_fill(cr);
  cairo_pattern_destroy(shine);
}

// A small screw in each corner of the bezel.
void DrawBezelScrews(cairo_t* cr) {
  for (double x : {6.0, kScreenW - 6.0})
    for (double y : {6.0, kScreenH - 6.0}) {
      SetRgb(cr, Hex(0x121315));
      cairo_arc(cr, x, y, 2.0, 0, 2 * M_PI);
      cairo_fill(cr);
      SetRgb(cr, Hex(0x5a5e66));
      cairo_set_line_width(cr, 0.6);
      cairo_move_to(cr, x - 1.2, y);
      cairo_line_to(cr, x + 1.2, y);
      cairo_stroke(cr);
    }
}

bool WriteGlitchScreen(const std::string& dir, int scale) {
  Canvas canvas(kScreenW, kScreenH, scale);
  DrawBezel(canvas.cr);
  DrawGlass(canvas.cr);
  DrawGrid(canvas.cr);
  DrawReflection(canvas.cr);
  DrawBezelScrews(canvas.cr);
  return canvas.Save(dir + "/" + VariantName(kGlitchScreenBitmap.fileName, scale));
}

// ---- Fractions label: the synchronised rate's scale, under the LFO-rate knob ----

// The scale's ends beside the knob's lowest ticks, the unit below.
void DrawFractions(cairo_t* cr) {
  Text(cr, "0", 3, 33, kSmallText, kTextDim);
  Text(cr, "4", kFractionsW - 3, 33, kSmallText, kTextDim);
  Text(cr, "/ BEAT", kFractionsW / 2.0, kFractionsH - 1, kSmallText, kTextDim);
}

bool WriteFractions(const std::string& dir, int scale) {
  Canvas canvas(kFractionsW, kFractionsH, scale);
  DrawFractions(canvas.cr);
  return canvas.Save(dir + "/" + VariantName(kFractionsBitmap.fileName, scale));
}

// ---- Background ----

struct Panel {
  double x, y, w, h;
  const char* title;
  Rgb accent;
};

void DrawPanel(cairo_t* cr, const Panel& p) {
  RoundedRect(cr, p.x + 0.5, p.y + 1.5, p.w, p.h, 6);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill(cr);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, p.y, 0, p.y + p.h);
  cairo_pattern_add_color_stop_rgb(fill, 0, 0.165, 0.176, 0.200);
  cairo_pattern_add_color_stop_rgb(fill, 1, 0.128, 0.137, 0.157);
  RoundedRect(cr, p.x, p.y, p.w, p.h, 6);
  cairo_set_source(cr, fill);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);
  SetRgb(cr, Hex(0x363a42));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Title with an accent bar.
  SetRgb(cr, p.accent);
  RoundedRect(cr, p.x + 8, p.y + 5, 3, 8, 1.2);
  cairo_fill(cr);
  Text(cr, p.title, p.x + 15, p.y + 13, 11, p.accent, Align::kLeft);
}

// Tick i of `ticks` round a knob centred at cx, cy: from its inner to its outer end.
struct TickLine {
  double x0, y0, x1, y1;
};
TickLine KnobTick(double cx, double cy, int ticks, int i) {
  const double angle = KnobAngle(double(i) / (ticks - 1));
  return {cx + std::cos(angle) * kTickInner, cy + std::sin(angle) * kTickInner,
          cx + std::cos(angle) * kTickOuter, cy + std::sin(angle) * kTickOuter};
}

void DrawKnobTicks(cairo_t* cr, double cx, double cy, int ticks) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < ticks; ++i) {
    const bool end = i == 0 || i == ticks - 1;
    cairo_set_line_width(cr, end ? 1.1 : 0.8);
    SetRgb(cr, end ? kTextDim : Hex(0x555b64));
    const TickLine t = KnobTick(cx, cy, ticks, i);
    cairo_move_to(cr, t.x0, t.y0);
    cairo_line_to(cr, t.x1, t.y1);
    cairo_stroke(cr);
  }
}

// Position names around a seven-position knob: each name's box keeps the same gap from the
// knob's centre whatever its width, so long and short names sit on one ring.
void DrawSevenPositions(cairo_t* cr, double cx, double cy, const char* const names[7]) {
  constexpr double kGap = 17.5;
  for (int i = 0; i < 7; ++i) {
    const double angle = KnobAngle(i / 6.0), cosA = std::cos(angle), sinA = std::sin(angle);
    const auto [width, height] = InkSize(cr, names[i], kSmallText);
    const double distance = kGap + std::abs(cosA) * width / 2 + std::abs(sinA) * height / 2;
    Text(cr, names[i], cx + cosA * distance, cy + sinA * distance + height / 2, kSmallText, kTextDim);
  }
}

// Position names beside a fader, bottom (value 0) to top.
void DrawFaderPositions(cairo_t* cr, double x, double y, const char* const names[3]) {
  for (int i = 0; i < 3; ++i)
    Text(cr, names[i], x + kFaderW + 2, y + kFaderCapY[i] + 3.5, kSmallText, kTextDim, Align::kLeft);
}

// The label of each defined parameter's control, by slot; where it goes follows the kind.
const char* ControlLabel(int slot) {
  switch (slot) {
    case kFreq:
      return "FREQ";
    case kQ:
      return "RESONANCE";
    case kSensitivity:
      return "SENSITIVITY";
    case kBitDecimator:
      return "BIT DECIMATOR";
    case kFilterModMode:
      return "SOURCE";
    case kFilterType:
      return "TYPE";
    case kLfoSync:
      return "SYNC";
    case kLfoMulti:
      return "MULTI";
    case kBeat:
      return "BEAT";
    case kReverse:
      return "REVERSE";
    case kLfoDepth:
      return "DEPTH";
    case kLfoRate:
      return "RATE";
    case kEnvelope:
      return "AMOUNT";
    case kGlitchDry:
      return "DRY";
    case kGlitchWet:
      return "WET";
    case kDryMix:
      return "DRY / WET";
    case kVolume:
      return "VOLUME";
    case kLfoType:
      return "SHAPE";
    case kLfoOffset:
      return "OFFSET";
    case kInsertSilence:
      return "SILENCE";
    case kGlitchOffset:
      return "OFFSET";
    case kGlitchReverse:
      return "REVERSE";
    case kFilterTypeRandom:
      return "RANDOM";
    default:
      return nullptr;
  }
}

// Switches whose label sits to the right rather than below.
bool LabelBeside(int slot) {
  return slot == kGlitchDry || slot == kGlitchWet || slot == kGlitchReverse || slot == kLfoSync;
}

// Position names of the seven-position knobs and the faders.
const char* const kBeatNames[7] = {"1", "2", "4", "8", "16", "32", "64"};
const char* const kRandomNames[7] = {"OFF", "2", "4", "8", "16", "32", "64"};
const char* const kModNames[3] = {"ENV", "LFO", "OFF"};
const char* const kMultiNames[3] = {"×1", "×10", "×100"};
const char* const kShapeNames[3] = {"SQR", "SAW", "SINE"};

// One parameter's label with its ticks or position names, placed by the kind of its control.
void DrawParameterLabel(cairo_t* cr, const ParameterProperty& p) {
  const char* label = ControlLabel(p.paramIdx);
  if (!label) return;
  const double x = p.x, y = p.y;
  switch (ControlKindOf(p.paramIdx)) {
    case ControlKind::kRotaryKnob:
      DrawKnobTicks(cr, x + kKnobSize / 2.0, y + kKnobSize / 2.0, kKnobTicks);
      Text(cr, label, x + kKnobSize / 2.0, y + kKnobSize + 11, kLabelText, kText);
      break;
    case ControlKind::kLfoRate:
      DrawKnobTicks(cr, x + kKnobSize / 2.0, y + kKnobSize / 2.0, kRateTicks);
      // Below the fractions picture that lies under the knob.
      Text(cr, label, x + kKnobSize / 2.0, kFractionsPos.y + kFractionsH + 11, kLabelText, kText);
      break;
    case ControlKind::kSevenPosition:
      DrawSevenPositions(cr, x + kKnobSize / 2.0, y + kKnobSize / 2.0,
                         p.paramIdx == kBeat ? kBeatNames : kRandomNames);
      Text(cr, label, x + kKnobSize / 2.0, y + kKnobSize + 21, kLabelText, kText);
      break;
    case ControlKind::kFader:
      if (p.paramIdx == kFilterModMode) DrawFaderPositions(cr, x, y, kModNames);
      if (p.paramIdx == kLfoMulti) DrawFaderPositions(cr, x, y, kMultiNames);
      if (p.paramIdx == kLfoType) DrawFaderPositions(cr, x, y, kShapeNames);
      Text(cr, label, x + kFaderW / 2.0, y + kFaderH + 9, kLabelText, kText);
      break;
    case ControlKind::kSwitch:
      if (LabelBeside(p.paramIdx))
        Text(cr, label, x + kSwitchSize + 5, y + kSwitchSize / 2.0 + 2.5, kLabelText, kText, Align::kLeft);
      else
        Text(cr, label, x + kSwitchSize / 2.0, y + kSwitchSize + 9, kLabelText, kText);
      break;
    case ControlKind::kNone:
      break;
  }
}

// The filter-type lights' names to their right. The silence light shows the slice that
// "Insert Silence" mutes; its name sits to its left, clear of the knobs below.
void DrawLightLabels(cairo_t* cr) {
  const EditorPoint leds[3] = {kLowPassLedPos, kBandPassLedPos, kHighPassLedPos};
  const char* const ledNames[3] = {"LP", "BP", "HP"};
  const double baseline = kLedSize / 2.0 + 3.5;
  for (int i = 0; i < 3; ++i)
    Text(cr, ledNames[i], leds[i].x + kLedSize + 3, leds[i].y + baseline, kSmallText, kTextDim, Align::kLeft);
  Text(cr, "MUTE", kSilenceLedPos.x - 3, kSilenceLedPos.y + baseline, kSmallText, kTextDim, Align::kRight);
}

void DrawControlLabels(cairo_t* cr) {
  for (const ParameterProperty& p : DefinedParameters()) DrawParameterLabel(cr, p);
  DrawLightLabels(cr);
}

// What the controls cover, in editor points: a knob's round body as three boxes inside its
// circle, its ticks one by one (names may sit between them), a fader's slot and cap travel.
std::vector<PlacedText> ControlShapes() {
  std::vector<PlacedText> shapes;
  auto add = [&](const char* name, double x, double y, double w, double h) {
    shapes.push_back({name, {x, y, x + w, y + h}});
  };
  auto knob = [&](const char* name, double x, double y, int ticks) {
    const double cx = x + kKnobSize / 2.0, cy = y + kKnobSize / 2.0;
    constexpr double kRadius = kValueArcRadius + kValueArcWidth / 2;
    for (double angle : {M_PI / 8, M_PI / 4, 3 * M_PI / 8}) {
      const double halfW = kRadius * std::cos(angle), halfH = kRadius * std::sin(angle);
      add(name, cx - halfW, cy - halfH, 2 * halfW, 2 * halfH);
    }
    for (int i = 0; i < ticks; ++i) {
      const TickLine t = KnobTick(cx, cy, ticks, i);
      add(name, std::min(t.x0, t.x1) - 0.6, std::min(t.y0, t.y1) - 0.6, std::abs(t.x1 - t.x0) + 1.2,
          std::abs(t.y1 - t.y0) + 1.2);
    }
  };
  for (const ParameterProperty& p : DefinedParameters()) {
    if (p.paramIdx == kSave) continue;  // never shown
    switch (ControlKindOf(p.paramIdx)) {
      case ControlKind::kRotaryKnob:
        knob(p.name, p.x, p.y, kKnobTicks);
        break;
      case ControlKind::kLfoRate:
        knob(p.name, p.x, p.y, kRateTicks);
        break;
      case ControlKind::kSevenPosition:
        knob(p.name, p.x, p.y, 0);
        break;  // names, no ticks
      case ControlKind::kFader:
        add(p.name, p.x, p.y + kFaderSlotInset, kFaderW, kFaderH - 2 * kFaderSlotInset);
        break;
      case ControlKind::kSwitch:
        add(p.name, p.x, p.y, kSwitchSize, kSwitchSize);
        break;
      case ControlKind::kNone:
        break;
    }
  }
  for (EditorPoint led : {kLowPassLedPos, kBandPassLedPos, kHighPassLedPos, kSilenceLedPos})
    add("light", led.x, led.y, kLedSize, kLedSize);
  add("glitch screen", kGlitchScreenPos.x, kGlitchScreenPos.y, kScreenW, kScreenH);
  return shapes;
}

// Names every text that touches another text or a control; true when there is none.
bool TextsAreClear(const std::vector<PlacedText>& texts) {
  bool clear = true;
  const std::vector<PlacedText> shapes = ControlShapes();
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = i + 1; j < texts.size(); ++j)
      if (texts[i].box.Overlaps(texts[j].box, 1.0)) {  // closer than a point, two texts read as one
        std::fprintf(stderr, "draw_bitmaps: \"%s\" overlaps \"%s\"\n", texts[i].text.c_str(),
                     texts[j].text.c_str());
        clear = false;
      }
    for (const PlacedText& shape : shapes)
      if (texts[i].box.Overlaps(shape.box)) {
        std::fprintf(stderr, "draw_bitmaps: \"%s\" overlaps the control %s\n", texts[i].text.c_str(),
                     shape.text.c_str());
        clear = false;
      }
  }
  return clear;
}

// A screw head with its slot.
void DrawScrew(cairo_t* cr, double x, double y) {
  FillCircle(cr, Radial(x - 1, y - 1, 0.5, x, y, 4, {{0, 0.55, 0.57, 0.60}, {1, 0.18, 0.19, 0.21}}), x, y,
             3.6);
  SetRgb(cr, Hex(0x15161a));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 0.9);
  cairo_move_to(cr, x - 2.2, y - 1.0);
  cairo_line_to(cr, x + 2.2, y + 1.0);
  cairo_stroke(cr);
}

constexpr double kWidth = kEditorWidth, kHeight = kEditorHeight;
constexpr double kHeaderHeight = 24;

// Brushed metal: a dark gradient crossed by fine horizontal lines of varying strength.
void DrawBrushedBase(cairo_t* cr) {
  cairo_pattern_t* base = cairo_pattern_create_linear(0, 0, 0, kHeight);
  cairo_pattern_add_color_stop_rgb(base, 0, 0.108, 0.114, 0.130);
  cairo_pattern_add_color_stop_rgb(base, 1, 0.062, 0.066, 0.076);
  cairo_set_source(cr, base);
  cairo_paint(cr);
  cairo_pattern_destroy(base);
  // The strengths come from a fixed linear congruential sequence: any other draws other pixels.
  constexpr uint32_t kSeed = 12345u, kMultiplier = 1664525u, kIncrement = 1013904223u;
  uint32_t state = kSeed;
  cairo_set_line_width(cr, 0.5);
  for (double y = 0.25; y < kHeight; y += 1.0) {
    state = state * kMultiplier + kIncrement;
    const double alpha = 0.012 + (state >> 24) / 255.0 * 0.02;
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, kWidth, y);
    cairo_stroke(cr);
  }
}

// The strip along the top with the product's name, what it does, and the maker.
void DrawHeader(cairo_t* cr) {
  cairo_pattern_t* head = cairo_pattern_create_linear(0, 0, 0, kHeaderHeight);
  cairo_pattern_add_color_stop_rgb(head, 0, 0.20, 0.21, 0.24);
  cairo_pattern_add_color_stop_rgb(head, 1, 0.13, 0.14, 0.16);
  cairo_rectangle(cr, 0, 0, kWidth, kHeaderHeight);
  cairo_set_source(cr, head);
  cairo_fill(cr);
  cairo_pattern_destroy(head);
  SetRgb(cr, kNearBlack);
  cairo_rectangle(cr, 0, kHeaderHeight, kWidth, 1);
  cairo_fill(cr);
  const double nameEnd = Text(cr, "ZAZUZOD", 16, 17, 14, kNameText, Align::kLeft);
  Text(cr, "ORIVED", nameEnd + 4, 17, 14, kKnobAccent, Align::kLeft, false);
  Text(cr, "RESONANT FILTER  ·  LFO  ·  TEMPO GLITCH", 332, 16.5, kSmallText, kTextDim);
  Text(cr, "VEXLA", kWidth - 16, 17, 13, kNameText, Align::kRight);
}

// One titled panel behind each group of controls.
void DrawPanels(cairo_t* cr) {
  const Rgb modAccent = Hex(0x6fd3ff), lfoAccent = Hex(0xb18cff), envAccent = Hex(0x7ee08a),
            filterAccent = Hex(0x4fd6c6), glitchAccent = Hex(0xff9f43), outAccent = Hex(0xf4d35e);
  const Panel panels[] = {
      {100, 30, 105, 110, "MOD", modAccent},       {235, 30, 331, 110, "LFO", lfoAccent},
      {235, 146, 175, 102, "ENVELOPE", envAccent}, {140, 254, 426, 100, "FILTER", filterAccent},
      {185, 360, 381, 92, "GLITCH", glitchAccent}, {315, 458, 170, 90, "OUTPUT", outAccent},
  };
  for (const Panel& panel : panels) DrawPanel(cr, panel);
}

// The slotted plates at the left and right edges, with the name engraved up and down beside them.
void DrawSidePlates(cairo_t* cr) {
  for (double x : {22.0, 590.0}) {
    RoundedRect(cr, x, 146, 52, 306, 6);
    SetRgb(cr, Hex(0x0d0e11));
    cairo_fill_preserve(cr);
    SetRgb(cr, Hex(0x2c3037));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int i = 0; i < 26; ++i) {
      const double y = 160 + i * 11.0;
      RoundedRect(cr, x + 12, y, 28, 4, 2);
      SetRgb(cr, kNearBlack);
      cairo_fill(cr);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.05);
      cairo_rectangle(cr, x + 13, y + 4, 26, 0.6);
      cairo_fill(cr);
    }
  }
  cairo_save(cr);
  cairo_translate(cr, 14.5, 299);
  cairo_rotate(cr, -M_PI / 2);
  Text(cr, "ZAZUZOD ORIVED", 0, 0, kSmallText, kTextDim);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, 649.5, 299);
  cairo_rotate(cr, M_PI / 2);
  Text(cr, "VEXLA AUDIO", 0, 0, kSmallText, kTextDim);
  cairo_restore(cr);
}

// The name plate beside the output.
void DrawBrandPlate(cairo_t* cr) {
  RoundedRect(cr, 500, 466, 140, 74, 7);
  cairo_pattern_t* plate = cairo_pattern_create_linear(0, 466, 0, 540);
  cairo_pattern_add_color_stop_rgb(plate, 0, 0.21, 0.22, 0.25);
  cairo_pattern_add_color_stop_rgb(plate, 1, 0.12, 0.13, 0.15);
  cairo_set_source(cr, plate);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(plate);
  SetRgb(cr, kNearBlack);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  Text(cr, "ZAZUZOD", 570, 494, 18, kNameText);
  Text(cr, "ORIVED", 570, 512, 13, kKnobAccent, Align::kCenter, false);
  Text(cr, "VEXLA  ·  1.0", 570, 530, kSmallText, kTextDim);
}

// The fractions picture's texts take part in the overlap check where the editor shows them;
// the picture itself is drawn into a group that is thrown away.
void PlaceFractionsTexts(cairo_t* cr) {
  cairo_push_group(cr);
  cairo_translate(cr, kFractionsPos.x, kFractionsPos.y);
  DrawFractions(cr);
  cairo_pattern_destroy(cairo_pop_group(cr));
}

bool WriteBackground(const std::string& dir, int scale) {
  Canvas canvas(kEditorWidth, kEditorHeight, scale);
  std::vector<PlacedText> texts;
  gPlacedTexts = &texts;
  cairo_t* cr = canvas.cr;
  DrawBrushedBase(cr);
  DrawHeader(cr);
  DrawPanels(cr);
  DrawSidePlates(cr);
  DrawBrandPlate(cr);
  // The caption under the glitch screen.
  Text(cr, "SLICE MONITOR", kGlitchScreenPos.x + kScreenW / 2.0, kGlitchScreenPos.y + kScreenH + 11,
       kSmallText, kTextDim);
  DrawControlLabels(cr);
  PlaceFractionsTexts(cr);
  for (double x : {8.0, kWidth - 8.0})
    for (double y : {33.0, kHeight - 8.0}) DrawScrew(cr, x, y);
  gPlacedTexts = nullptr;
  if (!TextsAreClear(texts)) return false;
  return canvas.Save(dir + "/" + VariantName(kBackgroundBitmap.fileName, scale));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zazuzod_draw_bitmaps OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  if (!gFonts.Load()) return 1;
  bool ok = true;
  for (int scale : {1, 2}) {
    ok = WriteBackground(dir, scale) && ok;
    ok = WriteGlitchScreen(dir, scale) && ok;
    ok = WriteFractions(dir, scale) && ok;
    ok = WriteKnobStrip(dir, kKnobBitmap, kKnobAccent, false, scale) && ok;
    ok = WriteKnobStrip(dir, kSevenPositionBitmap, kPinkAccent, true, scale) && ok;
    ok = WriteLed(dir, scale) && ok;
  }
  for (int scale : {1, 2, 3}) {
    ok = WriteFader(dir, scale) && ok;
    ok = WriteSwitch(dir, scale) && ok;
  }
  return ok ? 0 : 1;
}
