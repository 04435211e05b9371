// zazuzod process INPUT OUTPUT [options]: runs an audio file through the plug-in.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AudioFile.h"
#include "Commands.h"
#include "HostSetup.h"
#include "OfflineRender.h"

namespace {

const char* kUsage =
    "usage: zazuzod process INPUT OUTPUT [--preset N|NAME] [--state FILE] [--set P=V]...\n"
    "         [--tempo BPM] [--meter N/D] [--start SAMPLES] [--no-transport] [--no-musical-context]\n"
    "         [--block FRAMES] [--automate FRAME:P=V]... [--save-state FILE]\n"
    "         [--format float|pcm16|pcm24] [--quiet]";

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
  SampleFormat format = SampleFormat::kFloat;
  bool quiet = false;
  bool help = false;
};

const char* ValueOf(int argc, char** argv, int& i) {
  if (i + 1 >= argc) throw UsageError(std::string(argv[i]) + " needs a value");
  return argv[++i];
}

double ParseNumber(const std::string& option, const char* text) {
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(v))
    throw UsageError(option + ": '" + text + "' is not a number");
  return v;
}

long long ParseInteger(const std::string& option, const std::string& text, long long min, long long max) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno == ERANGE || v < min || v > max)
    throw UsageError(option + ": '" + text + "' is not a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max));
  return v;
}

ProcessOptions Parse(int argc, char** argv) {
  ProcessOptions o;
  std::vector<std::string> files;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (ParseSetupOption(argc, argv, i, o.setup)) continue;
    if (a == "--tempo") {
      o.render.tempo = ParseNumber(a, ValueOf(argc, argv, i));
    } else if (a == "--meter") {
      const std::string v = ValueOf(argc, argv, i);
      const size_t slash = v.find('/');
      if (slash == std::string::npos) throw UsageError("--meter: '" + v + "' is not N/D");
      o.render.numerator = double(ParseInteger(a, v.substr(0, slash), INT_MIN, INT_MAX));
      o.render.denominator = ParseInteger(a, v.substr(slash + 1), 1, INT_MAX);
    } else if (a == "--start") {
      o.render.start = ParseNumber(a, ValueOf(argc, argv, i));
    } else if (a == "--no-transport") {
      o.render.transport = false;
    } else if (a == "--no-musical-context") {
      o.render.musicalContext = false;
    } else if (a == "--block") {
      o.render.blockSize = uint32_t(ParseInteger(a, ValueOf(argc, argv, i), 1, kMaxBlock));
    } else if (a == "--automate") {
      o.automation.push_back(ValueOf(argc, argv, i));
    } else if (a == "--save-state") {
      o.saveState = ValueOf(argc, argv, i);
    } else if (a == "--format") {
      const std::string v = ValueOf(argc, argv, i);
      if (v == "float")
        o.format = SampleFormat::kFloat;
      else if (v == "pcm16")
        o.format = SampleFormat::kPcm16;
      else if (v == "pcm24")
        o.format = SampleFormat::kPcm24;
      else
        throw UsageError("--format: '" + v + "' is not float, pcm16 or pcm24");
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (o.help) return o;
  if (files.size() != 2)
    throw UsageError(std::string(files.size() < 2 ? "INPUT and OUTPUT are needed" : "more than two files given") +
                     " (zazuzod process INPUT OUTPUT [options])");
  o.input = files[0];
  o.output = files[1];
  return o;
}

// FRAME:P=V, the parameter by index or exact name, the value a real number.
AutomationEvent ParseAutomation(const au::AudioUnit& unit, const std::string& text) {
  const size_t colon = text.find(':');
  const size_t equals = text.find('=', colon == std::string::npos ? 0 : colon);
  if (colon == std::string::npos || equals == std::string::npos)
    throw UsageError("--automate: '" + text + "' is not FRAME:P=V");
  AutomationEvent e;
  e.frame = ParseInteger("--automate", text.substr(0, colon), 0, LLONG_MAX);
  e.address = uint64_t(ResolveParameter(unit, text.substr(colon + 1, equals - colon - 1)));
  e.value = float(ParseValue(text.substr(equals + 1)));
  return e;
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
  ProcessOptions o = Parse(argc, argv);
  if (o.help) {
    std::printf("%s\n", kUsage);
    return 0;
  }
  auto unit = CreateInstance();
  ApplySetupOptions(*unit, o.setup);
  for (const std::string& a : o.automation) o.render.automation.push_back(ParseAutomation(*unit, a));

  AudioFileReader input(o.input);
  const int64_t total = input.Frames();
  if (total >= 0)
    for (const AutomationEvent& e : o.render.automation)
      if (e.frame >= total)
        throw UsageError("--automate: frame " + std::to_string(e.frame) + " is past the end of " + o.input + " (" +
                         std::to_string(total) + " frames)");
  ProgressBar bar;
  if (!o.quiet && isatty(STDERR_FILENO) && double(total) > kProgressSeconds * input.SampleRate())
    o.render.progress = [&bar](size_t done, size_t all) { bar(done, all); };

  // A piece at a time: the memory used does not grow with the file.
  OfflineRenderer renderer(*unit, input.SampleRate(), o.render, total >= 0 ? size_t(total) : 0);
  AudioFileWriter output(o.output, input.SampleRate(), o.format);
  std::vector<float> left(renderer.PieceFrames()), right(renderer.PieceFrames());
  for (;;) {
    const size_t n = input.Read(left.data(), right.data(), left.size());
    if (n == 0) break;
    renderer.Render(left.data(), right.data(), n);
    output.Write(left.data(), right.data(), n);
  }
  bar.Finish();
  output.Commit();
  if (!o.saveState.empty()) WriteStateFile(o.saveState, unit->fullState());
  return 0;
}
