// zazuzod editor OUTPUT.png [--preset N|NAME] [--state FILE] [--set P=V]...
//                [--input AUDIO --seconds S] [--scale 1|2]
//                [--drag X,Y,DY[,ctrl]]... [--click X,Y]... [--wheel X,Y,N]...
// Opens the editor off-screen, optionally renders audio through the plug-in first so that the
// lights and the glitch display show the engine, applies the mouse actions in order, runs the
// timers and writes the editor as a PNG at the screen scale. Prints the parameters the
// actions changed: index, name and new value, tab-separated.

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../platform/au/ViewController.h"
#include "../platform/igraphics/IGraphicsCairo.h"
#include "Commands.h"
#include "HostSetup.h"
#include "OfflineRender.h"

using namespace iplug::igraphics;

namespace {

struct MouseAction {
  enum class Kind { kDrag, kClick, kWheel } kind;
  float x = 0, y = 0, amount = 0;
  bool ctrl = false;
};

struct EditorOptions {
  std::string output;
  SetupOptions setup;
  std::string input;
  double seconds = -1.0;
  int scale = 1;
  std::vector<MouseAction> actions;
};

const char* kUsage =
    "usage: zazuzod editor OUTPUT.png [--preset N|NAME] [--state FILE] [--set P=V]... "
    "[--input AUDIO --seconds S] [--scale 1|2] [--drag X,Y,DY[,ctrl]]... [--click X,Y]... [--wheel X,Y,N]...";

std::vector<std::string> SplitCommas(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = s.find(',', start);
    parts.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

float ParseCoordinate(const std::string& text, const char* option) {
  const double v = ParseValue(text);
  if (!std::isfinite(v) || std::fabs(v) > 1e6)
    throw UsageError(std::string(option) + ": '" + text + "' is not a usable number");
  return float(v);
}

MouseAction ParseAction(const char* option, const std::string& value) {
  const std::vector<std::string> f = SplitCommas(value);
  MouseAction a;
  if (!std::strcmp(option, "--drag")) {
    a.kind = MouseAction::Kind::kDrag;
    if (f.size() != 3 && f.size() != 4) throw UsageError("--drag wants X,Y,DY or X,Y,DY,ctrl, not '" + value + "'");
    if (f.size() == 4) {
      if (f[3] != "ctrl") throw UsageError("--drag: the fourth field can only be 'ctrl', not '" + f[3] + "'");
      a.ctrl = true;
    }
  } else if (!std::strcmp(option, "--click")) {
    a.kind = MouseAction::Kind::kClick;
    if (f.size() != 2) throw UsageError("--click wants X,Y, not '" + value + "'");
  } else {
    a.kind = MouseAction::Kind::kWheel;
    if (f.size() != 3) throw UsageError("--wheel wants X,Y,N, not '" + value + "'");
  }
  a.x = ParseCoordinate(f[0], option);
  a.y = ParseCoordinate(f[1], option);
  if (f.size() >= 3) a.amount = ParseCoordinate(f[2], option);
  return a;
}

EditorOptions ParseOptions(int argc, char** argv) {
  EditorOptions o;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (ParseSetupOption(argc, argv, i, o.setup)) continue;
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) throw UsageError(std::string(name) + " needs a value");
      return argv[++i];
    };
    if (!std::strcmp(arg, "--input")) {
      o.input = value(arg);
    } else if (!std::strcmp(arg, "--seconds")) {
      const std::string text = value(arg);
      o.seconds = ParseValue(text);
      if (!std::isfinite(o.seconds) || o.seconds <= 0.0 || o.seconds > 3600.0)
        throw UsageError("--seconds must be above 0 and at most 3600, not '" + text + "'");
    } else if (!std::strcmp(arg, "--scale")) {
      const std::string text = value(arg);
      if (text != "1" && text != "2") throw UsageError("--scale must be 1 or 2, not '" + text + "'");
      o.scale = text == "1" ? 1 : 2;
    } else if (!std::strcmp(arg, "--drag") || !std::strcmp(arg, "--click") || !std::strcmp(arg, "--wheel")) {
      o.actions.push_back(ParseAction(arg, value(arg)));
    } else if (arg[0] == '-' && arg[1] != '\0') {
      throw UsageError(std::string("unknown option '") + arg + "'");
    } else if (o.output.empty()) {
      o.output = arg;
    } else {
      throw UsageError(std::string("unexpected argument '") + arg + "'");
    }
  }
  if (o.output.empty()) {
    throw UsageError(argc == 0 ? std::string("no output file given\n") + kUsage : "no output file given");
  }
  if (o.input.empty() != (o.seconds < 0.0)) throw UsageError("--input and --seconds go together");
  return o;
}

void Apply(IGraphics& g, const MouseAction& a) {
  IMouseMod mod;
  mod.C = a.ctrl;
  switch (a.kind) {
    case MouseAction::Kind::kDrag:
      g.OnMouseDown(a.x, a.y, mod);
      g.OnMouseDrag(a.x, a.y + a.amount, 0.f, a.amount, mod);
      g.OnMouseUp(a.x, a.y + a.amount, mod);
      break;
    case MouseAction::Kind::kClick:
      g.OnMouseDown(a.x, a.y, mod);
      g.OnMouseUp(a.x, a.y, mod);
      break;
    case MouseAction::Kind::kWheel:
      g.OnMouseWheel(a.x, a.y, mod, a.amount);
      break;
  }
}

std::string ShortestText(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::vector<double> ParameterValues(au::AudioUnit& unit) {
  std::vector<double> values;
  for (int i = 0; i < unit.plug().NParams(); ++i) values.push_back(unit.plug().GetParam(i)->Value());
  return values;
}

// Written beside the target and renamed over it, so that no partial picture is left.
void WritePicture(const IGraphicsCairo& g, const std::string& path) {
  const std::string partial = path + ".partial-" + std::to_string(::getpid());
  std::string error;
  if (!g.WritePNG(partial.c_str(), &error)) {
    std::remove(partial.c_str());
    throw IoError("cannot write " + path + ": " + error);
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    std::remove(partial.c_str());
    throw IoError("cannot write " + path + ": " + why);
  }
}

// Renders the first seconds of the file (all of it when it is shorter) through the plug-in,
// as a host would at 120 beats per minute in 4/4; the output is not kept.
void RenderForEditor(au::AudioUnit& unit, const std::string& input, double seconds) {
  StereoAudio audio = ReadAudioFile(input);
  const double wanted = std::floor(seconds * audio.sampleRate);
  if (wanted < double(audio.Frames())) {
    audio.left.resize(size_t(wanted));
    audio.right.resize(size_t(wanted));
  }
  RenderOffline(unit, audio, RenderOptions{});
}

}  // namespace

int RunEditor(int argc, char** argv) {
  const EditorOptions o = ParseOptions(argc, argv);
  auto& queue = iplug::MainQueue::Get();
  std::unique_ptr<au::AudioUnit> unit = CreateInstance();
  ApplySetupOptions(*unit, o.setup);
  if (!o.input.empty()) RenderForEditor(*unit, o.input, o.seconds);

  au::ViewController controller(*unit, double(o.scale));
  if (!controller.viewWillAppear()) throw IoError("the editor cannot be opened");
  auto* g = dynamic_cast<IGraphicsCairo*>(unit->plug().GetUI());
  if (!g) throw IoError("the editor has no drawing surface");
  // A few idle and redraw ticks: the lights, the display and host values arrive.
  queue.Advance(0.1);

  const std::vector<double> before = ParameterValues(*unit);
  for (const MouseAction& a : o.actions) {
    Apply(*g, a);
    queue.RunPending();
  }
  const std::vector<double> after = ParameterValues(*unit);
  for (size_t i = 0; i < after.size(); ++i) {
    if (before[i] == after[i] || (std::isnan(before[i]) && std::isnan(after[i]))) continue;
    std::printf("%zu\t%s\t%s\n", i, unit->plug().GetParam(int(i))->GetName(), ShortestText(after[i]).c_str());
  }
  std::fflush(stdout);

  queue.Advance(0.1);
  g->Draw();
  WritePicture(*g, o.output);
  controller.viewDidDisappear();
  return 0;
}
