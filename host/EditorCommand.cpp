// zazuzod editor OUTPUT.png [--preset N|NAME] [--state FILE] [--set P=V]...
//                [--input AUDIO --seconds S] [--scale 1|2]
//                [--drag X,Y,DY[,ctrl]]... [--click X,Y]... [--wheel X,Y,N]...
// Opens the editor off-screen, optionally renders audio through the plug-in first so that the
// lights and the glitch display show the engine, applies the mouse actions in order, runs the
// timers and writes the editor as a PNG at the screen scale. Prints the parameters the
// actions changed: index, name and new value, tab-separated.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../platform/au/ViewController.h"
#include "../platform/igraphics/IGraphicsCairo.h"
#include "AudioFile.h"
#include "Commands.h"
#include "HostSetup.h"
#include "OfflineRender.h"
#include "Options.h"
#include "OutputTarget.h"

using namespace iplug::igraphics;

namespace {

// The amount is the vertical distance of a drag or the number of wheel steps, and stays 0 for a
// click. Only a drag can set ctrl.
struct MouseAction {
  enum class Kind { kDrag, kClick, kWheel } kind;
  float x = 0, y = 0, amount = 0;
  bool ctrl = false;
};

struct EditorOptions {
  std::string output;
  SetupOptions setup;
  std::string input;
  // Negative means --seconds was not given. ParseOptions refuses 0 and below, so no accepted value
  // can be mistaken for this default.
  double seconds = -1.0;
  int scale = 1;
  std::vector<MouseAction> actions;
};

// Empty fields are kept, so "10,,5" gives three fields with an empty one in the middle, and text
// without a comma comes back as a single field. ParseAction can therefore judge the shape of a
// value by its field count alone.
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
  return float(ReadNumber(option, text, -1e6, 1e6));
}

// Any option name other than --drag and --click is taken as --wheel, so a new kind of action needs
// its own branch here. Each branch checks the field count first, because the lines after them
// index f[0] and f[1] without looking.
MouseAction ParseAction(const char* option, const std::string& value) {
  const std::vector<std::string> f = SplitCommas(value);
  MouseAction a;
  if (!std::strcmp(option, "--drag")) {
    a.kind = MouseAction::Kind::kDrag;
    if (f.size() != 3 && f.size() != 4)
      throw UsageError("--drag wants X,Y,DY or X,Y,DY,ctrl, not '" + value + "'");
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

// False when the help was asked for.
bool ParseOptions(int argc, char** argv, EditorOptions& o) {
  // The option callbacks write straight into o, some through references held by SetupCommandLine's
  // lambdas, so o must outlive this command line.
  CommandLine line =
      SetupCommandLine("zazuzod editor OUTPUT.png [options]   (OUTPUT: a .png name, - or a device)", o.setup);
  auto& l = line.options;
  l.push_back({"--input", "AUDIO", "render this file through the plug-in first; with --seconds (none)",
               [&o](const std::string& v) { o.input = v; }});
  l.push_back({"--seconds", "S", "how much of --input to render, above 0 and at most 3600 (none)",
               [&o](const std::string& v) {
                 o.seconds = ReadNumber("--seconds", v, 0.0, 3600.0);
                 if (o.seconds <= 0.0)
                   throw UsageError("--seconds: " + v + " is outside the range above 0 to 3600");
               }});
  l.push_back({"--scale", "1|2", "the screen scale (1)",
               [&o](const std::string& v) { o.scale = int(ReadWholeNumber("--scale", v, 1, 2)); }});
  const struct {
    const char* name;
    const char* value;
    const char* help;
  } actions[] = {
      {"--drag", "X,Y,DY[,ctrl]",
       "drag from X,Y by DY points, with ctrl held if said; repeatable, in order (none)"},
      {"--click", "X,Y", "click at X,Y; repeatable, in order (none)"},
      {"--wheel", "X,Y,N", "turn the wheel N steps at X,Y; repeatable, in order (none)"},
  };
  // All three options append to the same vector, which keeps the order of the command line across
  // kinds: --click 5,5 --wheel 5,5,2 clicks first and then turns the wheel.
  for (const auto& a : actions)
    l.push_back({a.name, a.value, a.help,
                 [&o, name = a.name](const std::string& v) { o.actions.push_back(ParseAction(name, v)); }});
  std::vector<std::string> files;
  if (!ReadCommandLine(line, argc, argv, files)) return false;
  if (files.empty()) throw UsageError("no output file given (zazuzod editor OUTPUT.png [options])");
  if (files.size() > 1) throw UsageError("unexpected argument '" + files[1] + "'");
  o.output = files[0];
  if (Extension(o.output) != "png" && !OutputTarget::IsDirect(o.output))
    throw UsageError(o.output +
                     ": the editor writes PNG pictures only: give a name ending in .png, - or a device");
  // Both sides are true when neither option was given and false when both were, so a difference
  // means one is missing. With --input a.wav alone the left side is false and the right side true,
  // and the command is refused.
  if (o.input.empty() != (o.seconds < 0.0)) throw UsageError("--input and --seconds go together");
  return true;
}

// A drag is one press, one move over the whole distance and one release. For 10,50,-20 the button
// goes down at (10, 50), the move reports (10, 30) with a vertical delta of -20, and the release
// comes at (10, 30).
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

// The position in the result is the parameter index, which RunEditor relies on when it compares
// two of these snapshots and prints the index.
std::vector<double> ParameterValues(au::AudioUnit& unit) {
  std::vector<double> values;
  for (int i = 0; i < unit.plug().NParams(); ++i) values.push_back(unit.plug().GetParam(i)->Value());
  return values;
}

void WritePicture(const IGraphicsCairo& g, OutputTarget& target) {
  cairo_surface_t* surface = g.GetSurface();
  if (!surface) throw IoError("cannot write " + target.Name() + ": the editor is not open");
  // Cairo may still hold drawing for the surface; the flush completes it before the pixels are
  // read.
  cairo_surface_flush(surface);
  struct Sink {
    OutputTarget* target;
    std::string error;
  } sink{&target, {}};
  // Cairo calls this from C code, which an exception must not cross. An IoError is therefore kept
  // as text in the sink, cairo gets a status that stops the writing, and the error is thrown again
  // once cairo has returned.
  const auto write = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* s = static_cast<Sink*>(closure);
    try {
      s->target->Write(data, length);
      return CAIRO_STATUS_SUCCESS;
    } catch (const IoError& e) {
      s->error = e.what();
      return CAIRO_STATUS_WRITE_ERROR;
    }
  };
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, write, &sink);
  // The kept text comes first because it says what failed in the target, while cairo's status
  // would only report a write error.
  if (!sink.error.empty()) throw IoError(sink.error);
  if (status != CAIRO_STATUS_SUCCESS)
    throw IoError("cannot write " + target.Name() + ": " + cairo_status_to_string(status));
  target.Commit();
}

// Renders the first seconds of the file (all of it when it is shorter) through the plug-in,
// as a host would at 120 beats per minute in 4/4, a piece at a time; the output is not kept.
void RenderForEditor(au::AudioUnit& unit, AudioFileReader& input, double seconds) {
  // Rounded down to whole frames: 1.5 seconds at 44100 Hz makes 66150.
  const auto wanted = size_t(std::floor(seconds * input.SampleRate()));
  OfflineRenderer renderer(unit, input.SampleRate(), RenderOptions{}, wanted);
  std::vector<float> left(renderer.PieceFrames()), right(renderer.PieceFrames());
  for (size_t done = 0; done < wanted;) {
    const size_t n = input.Read(left.data(), right.data(), std::min(left.size(), wanted - done));
    if (n == 0) break;
    renderer.Render(left.data(), right.data(), n);
    done += n;
  }
}

}  // namespace

int RunEditor(int argc, char** argv) {
  EditorOptions o;
  if (!ParseOptions(argc, argv, o)) return 0;
  CheckDistinctFiles({{"OUTPUT", o.output}, {"--input", o.input}, {"--state", o.setup.stateFile}});
  // Opened ahead of the output target, so an input that is missing or not audio is reported before
  // the target is constructed.
  std::unique_ptr<AudioFileReader> input;
  if (!o.input.empty()) input = std::make_unique<AudioFileReader>(o.input);
  OutputTarget target(o.output);
  auto& queue = iplug::MainQueue::Get();
  std::unique_ptr<au::AudioUnit> unit = CreateInstance();
  // The setup comes before the render, so the audio runs through the chosen preset, state and
  // parameter values.
  ApplySetupOptions(*unit, o.setup);
  if (input) RenderForEditor(*unit, *input, o.seconds);

  au::ViewController controller(*unit, double(o.scale));
  if (!controller.viewWillAppear()) throw IoError("the editor cannot be opened");
  auto* g = dynamic_cast<IGraphicsCairo*>(unit->plug().GetUI());
  if (!g) throw IoError("the editor has no drawing surface");
  // A few idle and redraw ticks: the lights, the display and host values arrive.
  queue.Advance(0.1);

  // Taken after setup, rendering and the first ticks, so that only changes from the mouse actions
  // are listed.
  const std::vector<double> before = ParameterValues(*unit);
  for (const MouseAction& a : o.actions) {
    Apply(*g, a);
    // Work that one action queued runs before the next action, and before the second snapshot is
    // taken.
    queue.RunPending();
  }
  const std::vector<double> after = ParameterValues(*unit);
  std::string changes;
  for (size_t i = 0; i < after.size(); ++i) {
    // NaN never equals itself, so without the second test a parameter that stayed NaN would be
    // listed as changed.
    if (before[i] == after[i] || (std::isnan(before[i]) && std::isnan(after[i]))) continue;
    changes += std::to_string(i) + "\t" + unit->plug().GetParam(int(i))->GetName() + "\t" +
               NumberText(after[i]) + "\n";
  }
  PrintForReader(changes, o.output == "-");

  // Timers run once more so that the picture can show the effect of the actions; Draw must then
  // come before WritePicture, which only reads the surface.
  queue.Advance(0.1);
  g->Draw();
  WritePicture(*g, target);
  controller.viewDidDisappear();
  return 0;
}
