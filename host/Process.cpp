// zazuzod process INPUT OUTPUT [options]: runs an audio file through the plug-in.
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "AudioFile.h"
#include "Commands.h"
#include "HostSetup.h"
#include "OfflineRender.h"
#include "Options.h"
#include "OutputTarget.h"

namespace {

constexpr uint32_t kMaxBlock = 1u << 20;
// Files shorter than this render without a progress bar.
constexpr double kProgressSeconds = 30.0;

struct ProcessOptions {
  std::string input;
  std::string output;
  SetupOptions setup;
  RenderOptions render;
  std::vector<std::string> automation;  // FRAME:P=V as given
  std::string saveState;
  AudioOutputOptions out;
};

// Returns false when the help was asked for.
bool Parse(int argc, char** argv, ProcessOptions& o) {
  CommandLine line =
      SetupCommandLine("zazuzod process INPUT OUTPUT [options]   (- for standard input or output)", o.setup);
  auto& l = line.options;
  l.push_back({"--tempo", "BPM", "the host's tempo in beats per minute (120)",
               [&o](const std::string& v) { o.render.tempo = ReadNumber("--tempo", v); }});
  l.push_back({"--meter", "N/D", "the host's time signature (4/4)", [&o](const std::string& v) {
                 const size_t slash = v.find('/');
                 if (slash == std::string::npos) throw UsageError("--meter: '" + v + "' is not N/D");
                 o.render.numerator =
                     double(ReadWholeNumber("--meter", v.substr(0, slash), INT_MIN, INT_MAX));
                 o.render.denominator = ReadWholeNumber("--meter", v.substr(slash + 1), 1, INT_MAX);
               }});
  l.push_back({"--start", "SAMPLES", "the transport position of the first frame (0)",
               [&o](const std::string& v) { o.render.start = ReadNumber("--start", v); }});
  l.push_back({"--no-transport", nullptr, "send no transport state: the plug-in sees position -1 (off)",
               [&o](const std::string&) { o.render.transport = false; }});
  l.push_back({"--no-musical-context", nullptr, "send no tempo or meter: the plug-in sees 120 and 4/4 (off)",
               [&o](const std::string&) { o.render.musicalContext = false; }});
  l.push_back({"--block", "FRAMES", "frames per render call, 1 to 1048576 (512)", [&o](const std::string& v) {
                 o.render.blockSize = uint32_t(ReadWholeNumber("--block", v, 1, kMaxBlock));
               }});
  l.push_back({"--automate", "FRAME:P=V", "set parameter P to V at that frame of the file; repeatable (none)",
               [&o](const std::string& v) { o.automation.push_back(v); }});
  l.push_back({"--save-state", "FILE", "write the full state after processing (none)",
               [&o](const std::string& v) { o.saveState = v; }});
  AddAudioOutputOptions(l, o.out, "no progress bar and no clipping report (off)");
  std::vector<std::string> files;
  if (!ReadCommandLine(line, argc, argv, files)) return false;
  if (files.size() != 2)
    throw UsageError(
        std::string(files.size() < 2 ? "INPUT and OUTPUT are needed" : "more than two files given") +
        " (zazuzod process INPUT OUTPUT [options])");
  o.input = files[0];
  o.output = files[1];
  return true;
}

// FRAME:P=V, the parameter by index or name, the value a number or one of its texts.
AutomationEvent ParseAutomation(const au::AudioUnit& unit, const std::string& text) {
  const size_t colon = text.find(':');
  const size_t equals = text.find('=', colon == std::string::npos ? 0 : colon);
  if (colon == std::string::npos || equals == std::string::npos)
    throw UsageError("--automate: '" + text + "' is not FRAME:P=V");
  AutomationEvent e;
  e.frame = ReadWholeNumber("--automate", text.substr(0, colon), 0, LLONG_MAX);
  e.address = uint64_t(ResolveParameter(unit, text.substr(colon + 1, equals - colon - 1)));
  e.value =
      ParameterValue(unit, int(e.address), "--automate " + text.substr(0, equals), text.substr(equals + 1));
  return e;
}

// Values a host may send that the plug-in replaces: passed on, with a word on what happens.
void NoteReplacedValues(const RenderOptions& r, double rate) {
  if (!r.musicalContext) return;
  const double samplesPerBeat = rate * 60.0 / r.tempo;
  if (!(samplesPerBeat >= 1.0) || !std::isfinite(samplesPerBeat))
    Note("note: --tempo " + NumberText(r.tempo) +
         " gives less than one sample per beat; the plug-in plays at 120 beats per minute instead");
  if (r.numerator <= 0.0)
    Note("note: --meter numerator " + std::to_string(int64_t(r.numerator)) +
         " gives no bar; the plug-in's glitch slicer does not slice and its saw LFO counts a bar of 1 beat");
}

// A bar on stderr, redrawn when the percentage moves.
class ProgressBar {
 public:
  void operator()(size_t done, size_t total) {
    const int percent = total ? int(done * 100 / total) : 100;
    if (percent == mShown) return;
    mShown = percent;
    const int filled = percent * 40 / 100;
    std::fprintf(stderr, "\rprocessing [%.*s%*s] %3d%%", filled, "########################################",
                 40 - filled, "", percent);
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  // Ends the line when the file was shorter than its header said.
  void Finish() {
    if (mShown >= 0 && mShown < 100) std::fputc('\n', stderr);
  }

 private:
  int mShown = -1;
};

}  // namespace

int RunProcess(int argc, char** argv) {
  ProcessOptions o;
  if (!Parse(argc, argv, o)) return 0;
  CheckDistinctFiles({{"INPUT", o.input},
                      {"OUTPUT", o.output},
                      {"--state", o.setup.stateFile},
                      {"--save-state", o.saveState}});
  if (o.output == "-" && o.saveState == "-")
    throw UsageError("OUTPUT and --save-state cannot both be standard output");

  AudioFileReader input(o.input);
  const int64_t total = input.Frames();
  const int rate = int(std::lround(input.SampleRate()));
  const int format = ChooseOutputFormat(o.output, o.out, rate);
  std::unique_ptr<OutputTarget> save;
  if (!o.saveState.empty()) save = std::make_unique<OutputTarget>(o.saveState);

  auto unit = CreateInstance();
  ApplySetupOptions(*unit, o.setup);
  for (const std::string& a : o.automation) o.render.automation.push_back(ParseAutomation(*unit, a));
  if (total >= 0)
    for (const AutomationEvent& e : o.render.automation)
      if (e.frame >= total)
        throw UsageError("--automate: frame " + std::to_string(e.frame) + " is past the end of " + o.input +
                         " (" + std::to_string(total) + " frames)");
  NoteReplacedValues(o.render, input.SampleRate());
  ProgressBar bar;
  if (!o.out.quiet && isatty(STDERR_FILENO) && double(total) > kProgressSeconds * input.SampleRate())
    o.render.progress = [&bar](size_t done, size_t all) { bar(done, all); };

  // A piece at a time: the memory used does not grow with the file.
  OfflineRenderer renderer(*unit, input.SampleRate(), o.render, total >= 0 ? size_t(total) : 0);
  AudioFileWriter output(o.output, input.SampleRate(), format, input.HeaderFrames());
  std::vector<float> left(renderer.PieceFrames()), right(renderer.PieceFrames());
  for (;;) {
    const size_t n = input.Read(left.data(), right.data(), left.size());
    if (n == 0) break;
    renderer.Render(left.data(), right.data(), n);
    output.Write(left.data(), right.data(), n);
  }
  bar.Finish();
  output.Commit();
  if (!o.out.quiet && output.Clipped()) Note(output.ClipReport());
  if (save) WriteStateFile(*save, unit->fullState());
  return 0;
}
