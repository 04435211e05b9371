// The zazuzod binary on private devices, FIFOs, links and signals in a scratch folder: the
// rules every command keeps, run as a user runs them.
#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

#include "HostTestUtil.h"
#include "host/AudioFile.h"
#include "host/Options.h"
#include "support/Instances.h"

using namespace testsupport;

namespace {

struct Commands : ::testing::Test {
  Scratch dir;
  std::string in;
  void SetUp() override {
    in = dir / "in.wav";
    StereoAudio a;
    for (int i = 0; i < 4800; ++i) {
      a.left.push_back(float(0.4 * std::sin(i * 0.03)));
      a.right.push_back(float(0.3 * std::sin(i * 0.07)));
    }
    WriteAudioFile(in, a, SampleFormat::kFloat);
  }
  // What a run gave on standard output, as a file of the folder for a reader.
  std::string Keep(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
  // A run with its standard output on `out`: status and stderr.
  CommandResult WithStdout(const std::vector<std::string>& args, const std::string& out) const {
    CommandResult r;
    r.status = Wait(StartZazuzod(args, out, dir / ".err"));
    r.err = ReadFile(dir / ".err");
    std::filesystem::remove(dir / ".err");
    return r;
  }
};

bool IsCharDevice(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

TEST_F(Commands, DevicesAndStandardOutputAreWrittenDirectly) {
  const std::string full = dir.FullNode(), null = dir.NullNode();
  CommandResult r = RunZazuzod({"process", in, full});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zazuzod process: cannot write " + full + ": No space left on device\n");
  r = RunZazuzod({"process", in, null});
  EXPECT_EQ(r.status, 0) << r.err;
  r = RunZazuzod({"editor", full});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zazuzod editor: cannot write " + full + ": No space left on device\n");
  r = RunZazuzod({"info", "--save-state", full});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(IsCharDevice(full) && IsCharDevice(null));

  // WAV on standard output, sized from the input's length.
  r = RunZazuzod({"process", in, "-", "--format", "pcm16", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  uint32_t riff = 0;
  std::memcpy(&riff, r.out.data() + 4, 4);
  EXPECT_EQ(riff, r.out.size() - 8);
  EXPECT_EQ(ReadAudioFile(Keep("stdout.wav", r.out)).Frames(), 4800u);
  // Kinds that libsndfile streams go through it; what would share standard output with
  // the file goes to stderr.
  r = RunZazuzod({"process", in, "-", "--type", "ogg"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, 4), "OggS");
  EXPECT_EQ(ReadAudioFile(Keep("stdout.ogg", r.out)).Frames(), 4800u);
  r = RunZazuzod({"demo", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAudioFile(Keep("demo.wav", r.out)).Frames(), 8u * 48000u);
  EXPECT_EQ(r.err.rfind("wrote -: 4 bars", 0), 0u) << r.err;
  r = RunZazuzod({"editor", "-", "--click", "496,386"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(1, 3), "PNG");
  EXPECT_EQ(r.err, "24\tGlitch Wet\t1\n");
  r = RunZazuzod({"info", "--save-state", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("<?xml", 0), 0u);
  EXPECT_NE(r.err.find("current preset"), std::string::npos);
  // A container that cannot stream is refused before any work.
  for (const char* type : {"aiff", "flac"}) {
    r = RunZazuzod({"process", in, "-", "--type", type});
    EXPECT_EQ(r.status, 2) << type;
    EXPECT_EQ(r.out, "") << type;
  }
}

// Input from a pipe whose header states no length (the sizes of a stream that did not know
// its own) has none to put in a WAV stream's header: said, as sox says it.
TEST_F(Commands, APipedInputStreamsAndSaysWhatItCannotKnow) {
  testsupport::CommandOptions piped;
  piped.input = ReadFile(in);
  for (const size_t at : {size_t(4), piped.input.find("data") + 4}) piped.input.replace(at, 4, 4, '\xFF');
  CommandResult r = RunZazuzod({"process", "-", dir / "out.wav"}, piped);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadAudioFile(dir / "out.wav").Frames(), 4800u);
  r = RunZazuzod({"process", "-", "-", "--quiet"}, piped);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "zazuzod process: warning: the length in the WAV header of standard output will be wrong: the "
            "input's length is not known and a stream cannot be rewound to fix it\n");
  EXPECT_EQ(r.out.size(), ReadFile(dir / "out.wav").size());  // one layout: only the stated sizes differ
  EXPECT_EQ(ReadAudioFile(Keep("piped.wav", r.out)).Frames(), 4800u);
}

TEST_F(Commands, FailedWritesToStandardOutputExitWithOne) {
  const std::string full = dir.FullNode();
  const std::vector<std::vector<std::string>> runs = {{"info"},
                                                      {"info", "--json"},
                                                      {"--version"},
                                                      {"--help"},
                                                      {"process", "--help"},
                                                      {"demo", dir / "x.wav"},
                                                      {"editor", dir / "x.png", "--click", "496,386"}};
  const std::string said = ": cannot write to standard output: No space left on device\n";
  for (const auto& args : runs) {
    SCOPED_TRACE(testsupport::CommandLine(args));
    const CommandResult r = WithStdout(args, full);
    EXPECT_EQ(r.status, 1);
    ASSERT_GE(r.err.size(), said.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - said.size()), said) << r.err;
  }
}

TEST_F(Commands, ALinkStaysAndTheFileItNamesIsReplacedKeepingItsMode) {
  WriteAudioFile(dir / "real.wav", StereoAudio{48000, {0.f}, {0.f}}, SampleFormat::kFloat);
  ::chmod((dir / "real.wav").c_str(), 0640);
  std::filesystem::create_symlink("real.wav", dir / "link.wav");
  const CommandResult r = RunZazuzod({"process", in, dir / "link.wav"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.wav"));
  EXPECT_EQ(ReadAudioFile(dir / "real.wav").Frames(), 4800u);
  struct stat st {};
  ::stat((dir / "real.wav").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Stopped while it waits for more input: the temporary file goes, the target stays as it
// was, and the exit status is 128 + the signal.
TEST_F(Commands, ASignalLeavesTheTargetAsItWas) {
  const std::string fifo = dir.Fifo("in.fifo");
  const std::string out = dir / "out.wav";
  WriteAudioFile(out, StereoAudio{48000, {0.5f}, {0.5f}}, SampleFormat::kFloat);
  const std::string before = ReadFile(out);
  const std::string input = ReadFile(in);
  std::filesystem::create_directory(dir / "logs");
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const pid_t pid = StartZazuzod({"process", fifo, out, "--quiet"}, dir / "logs/out", dir / "logs/err");
    ASSERT_GT(pid, 0);
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, input.data(), 20000), 20000);  // the header and a little: then nothing
    bool temporary = false;
    for (int i = 0; i < 1000 && !temporary; ++i) {
      for (const std::string& n : dir.Names()) temporary = temporary || n.rfind(".zazuzod-", 0) == 0;
      if (!temporary) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(temporary);
    ::kill(pid, sig);
    EXPECT_EQ(Wait(pid), 128 + sig);
    ::close(fd);
    EXPECT_EQ(ReadFile(out), before);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.fifo", "in.wav", "logs", "out.wav"}));
  }
}

TEST_F(Commands, RefusalsComeBeforeAnyWorkWithStatusTwo) {
  const std::string out = dir / "out.wav";
  std::filesystem::create_symlink("in.wav", dir / "alias.wav");
  const struct {
    std::vector<std::string> args;
    std::string message;  // what stderr's one line holds
  } cases[] = {
      {{"process", in, in}, "INPUT and OUTPUT name the same file"},
      {{"process", in, dir / "alias.wav"}, "INPUT and OUTPUT name the same file"},
      {{"process", in, out, "--save-state", in}, "INPUT and --save-state name the same"},
      {{"info", "--state", in, "--save-state", dir / "./in.wav"}, "--state and --save-state name the same"},
      {{"process", in, out, "--save-state", ""}, "--save-state needs a value (FILE), not an empty"},
      {{"process", in, out, "--state="}, "--state needs a value (FILE), not an empty"},
      {{"info", "--preset", ""}, "--preset needs a value (N|NAME), not an empty"},
      {{"process", in, dir / "out.xyz"}, ".xyz is not a kind of audio file that can be written"},
      {{"process", in, out, "--type", "nope"}, "--type nope is not a kind of audio file"},
      {{"process", in, out, "--block", "0"}, "--block: 0 is outside 1 to 1048576"},
      {{"process", in, out, "--tempo=1,5"}, "--tempo: '1,5' is not a number"},
      {{"process", in, out, "--set", "Glitch Wet=maybe"}, "is not a number nor one of off, on"},
      {{"process", in, out, "--preset", "no such"}, "unknown preset 'no such'; the nearest are"},
      {{"process", dir / "missing.wav", out}, "No such file or directory"},
      {{"editor", dir / "e.jpg"}, "the editor writes PNG pictures only"},
      {{"editor", dir / "e.png", "--scale", "3"}, "--scale: 3 is outside 1 to 2"},
      {{"process", in, dir.Dir()}, dir.Dir() + " is a folder, not a file to write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::CommandLine(c.args));
    const CommandResult r = RunZazuzod(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"alias.wav", "in.wav"}));
}

// A missing folder is found before rendering: the output is never begun.
TEST_F(Commands, AMissingFolderIsFoundAtOnce) {
  const CommandResult r = RunZazuzod({"process", in, dir / "out.wav", "--save-state", dir / "no/s.aupreset"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zazuzod process: cannot write " + (dir / "no/s.aupreset") + ": the folder " +
                       (dir / "no") + " does not exist\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"in.wav"});
}

TEST_F(Commands, HelpVersionAndNotesOnValuesThePluginReplaces) {
  testsupport::CommandOptions here;
  here.workDir = dir.Path();
  CommandResult r = RunZazuzod({"--version"}, here);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "zazuzod 1.0.0\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"in.wav"});  // no preset recalled, no dump written
  const struct {
    const char* command;
    std::vector<const char*> options;
  } helps[] = {
      {"info", {"--json", "--preset N|NAME", "--state FILE", "--set P=V", "--save-state FILE"}},
      {"process",
       {"--tempo BPM", "(120)", "--meter N/D", "(4/4)", "--block FRAMES", "(512)", "--type TYPE",
        "--format"}},
      {"demo", {"--type TYPE", "--format", "--quiet"}},
      {"editor", {"--input AUDIO", "--seconds S", "--scale 1|2", "(1)", "--drag X,Y,DY[,ctrl]"}},
  };
  for (const auto& h : helps)
    for (const char* flag : {"--help", "-h"}) {
      r = RunZazuzod({h.command, flag});
      EXPECT_EQ(r.status, 0) << h.command;
      for (const char* o : h.options) EXPECT_NE(r.out.find(o), std::string::npos) << h.command << " " << o;
    }

  r = RunZazuzod({"process", in, dir / "out.wav", "--tempo", "0", "--meter", "0/4"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "zazuzod process: note: --tempo 0 gives less than one sample per beat; the plug-in plays at 120 "
            "beats per "
            "minute instead\n"
            "zazuzod process: note: --meter numerator 0 gives no bar; the plug-in's glitch slicer does not "
            "slice and "
            "its saw LFO counts a bar of 1 beat\n");
  // Just inside: one sample per beat is taken as it is.
  r = RunZazuzod({"process", in, dir / "out.wav", "--tempo", "2880000", "--meter", "1/4"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");

  // A parameter value past its range is passed on too, and the tree holds it at the end.
  r = RunZazuzod({"process", in, dir / "out.wav", "--set", "VOLUME=2", "--automate", "0:Q=-5"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "zazuzod process: note: --set VOLUME 2 is outside 0.001 to 1; the parameter takes 1\n"
            "zazuzod process: note: --automate 0:Q -5 is outside 0.01 to 1; the parameter takes 0.01\n");
  r = RunZazuzod({"process", in, dir / "out.wav", "--set", "VOLUME=1", "--automate", "0:Q=0.01"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// Integer output that clips says so, unless --quiet; a header that claims too much is read
// as far as the file goes, with a warning, and never allocated.
TEST_F(Commands, ClippingAndTruncatedInputAreReported) {
  StereoAudio hot{48000, std::vector<float>(100, 0.25f), std::vector<float>(100, 0.75f)};
  hot.left[10] = 0.9f;
  WriteAudioFile(dir / "hot-in.wav", hot, SampleFormat::kFloat);
  // The dry signal alone, twice as loud: 0.75 and 0.9 go past full scale.
  std::vector<std::string> loud = {
      "process", dir / "hot-in.wav", dir / "hot.wav", "--format",     "pcm16", "--set",       "VOLUME=1",
      "--set",   "Dry MIX=1",        "--set",         "Glitch Dry=0", "--set", "Glitch Wet=0"};
  CommandResult r = RunZazuzod(loud);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "zazuzod process: " + (dir / "hot.wav") + ": clipped 101 samples (peak +5.1 dBFS)\n");
  loud.push_back("--quiet");
  r = RunZazuzod(loud);
  EXPECT_EQ(r.err, "");

  std::string bytes = ReadFile(in);
  const size_t data = bytes.find("data");
  const uint32_t huge = 0xFFFFFFF8u;
  std::memcpy(bytes.data() + data + 4, &huge, 4);
  const std::string claims = Keep("claims.wav", bytes);
  r = RunZazuzod({"process", claims, dir / "out.wav"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "zazuzod process: warning: " + claims + " ends after 4800 frames; its header says 536870911\n");
  EXPECT_EQ(ReadAudioFile(dir / "out.wav").Frames(), 4800u);
  r = RunZazuzod({"editor", dir / "e.png", "--input", claims, "--seconds", "0.05"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");  // only 0.05 seconds read: the end is never reached
}

}  // namespace

namespace {

// Runs in `dir` (where the parameter dump lands too).
CommandOptions In(const Scratch& dir) {
  CommandOptions o;
  o.workDir = dir.Path();
  return o;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// A standard descriptor closed at start is held, so that no file the command opens takes its
// number: what was meant for the reader fails to be written, and never lands in a file.
TEST_F(Commands, AClosedStandardStreamIsNeverAFile) {
  const std::string audio = ReadFile(in);
  const std::string kStdout = "cannot write to standard output: Bad file descriptor";
  const std::string kStdin = "cannot read standard input: Bad file descriptor";
  const struct {
    std::vector<int> closed;
    std::vector<std::string> args;
    bool piped;  // the input on standard input
    int status;
    std::string said;  // the message after "zazuzod COMMAND: "; empty: none
    std::vector<std::string> made;
  } cases[] = {
      {{1}, {"process", "-", "-", "--save-state", "s.plist"}, true, 1, kStdout, {}},
      {{1}, {"process", "-", "-", "--type", "ogg"}, true, 1, kStdout, {}},
      {{1}, {"process", in, "out.wav", "--save-state", "s.plist"}, false, 0, "", {"out.wav", "s.plist"}},
      {{1}, {"editor", "e.png", "--drag", "171,295,-30"}, false, 1, kStdout, {}},
      {{1}, {"editor", "-"}, false, 1, kStdout, {}},
      {{1}, {"info", "--save-state", "-"}, false, 1, kStdout, {}},
      {{1}, {"info", "--json", "--save-state", "s.plist"}, false, 1, kStdout, {"s.plist"}},
      {{1}, {"demo", "-"}, false, 1, kStdout, {}},
      {{1}, {"demo", "d.wav"}, false, 1, kStdout, {"d.wav"}},
      {{0}, {"process", "-", "out.wav"}, false, 1, kStdin, {}},
      {{0}, {"editor", "e.png", "--input", "-", "--seconds", "1"}, false, 1, kStdin, {}},
      {{0, 1, 2},
       {"process", in, "out.wav", "--save-state", "s.plist"},
       false,
       0,
       "",
       {"out.wav", "s.plist"}},
      {{0, 1, 2}, {"demo", "d.wav"}, false, 1, "", {"d.wav"}},
      {{2}, {"process", in, "out.wav", "--tempo", "0"}, false, 0, "", {"out.wav"}},
      {{2}, {"info", "--save-state", "s.plist", "--set", "VOLUME=2"}, false, 0, "", {"s.plist"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::CommandLine(c.args) + " with " + std::to_string(c.closed.size()) + " closed");
    Scratch here;
    CommandOptions o = In(here);
    o.closed = c.closed;
    if (c.piped) o.input = audio;
    const CommandResult r = RunZazuzod(c.args, o);
    EXPECT_EQ(r.status, c.status);
    const bool errOpen = std::find(c.closed.begin(), c.closed.end(), 2) == c.closed.end();
    EXPECT_EQ(r.err, c.said.empty() || !errOpen ? "" : "zazuzod " + c.args[0] + ": " + c.said + "\n");
    // A dump, where one was written, is whole.
    if (std::filesystem::exists(here / kDumpName)) {
      const std::string dump = ReadFile(here / kDumpName);
      EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 29);
      EXPECT_TRUE(StartsWith(dump, "ap -> f_lfo_amp ="));
      std::filesystem::remove(here / kDumpName);
    }
    EXPECT_EQ(here.Names(), c.made);
    // What was made holds what it should, and nothing meant for a reader.
    for (const std::string& name : c.made) {
      const std::string bytes = ReadFile(here / name);
      if (Extension(name) == "plist") {
        EXPECT_TRUE(StartsWith(bytes, "<?xml")) << name;
      } else {
        EXPECT_TRUE(StartsWith(bytes, "RIFF")) << name;
        EXPECT_GT(ReadAudioFile(here / name).Frames(), 0u) << name;
      }
    }
  }
}

// Messages about missing bitmaps on a closed stderr are lost, never drawn into the picture.
TEST_F(Commands, AClosedStderrLeavesThePictureAsItIs) {
  Scratch empty;
  CommandOptions o = In(dir);
  o.env = {{"ZAZUZOD_RESOURCES", empty.Dir()}, {"XDG_MUSIC_DIR", empty.Dir()}, {"HOME", empty.Dir()}};
  CommandResult r = RunZazuzod({"editor", "open.png"}, o);
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("not found"), std::string::npos) << r.err;
  o.closed = {2};
  r = RunZazuzod({"editor", "closed.png"}, o);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadFile(dir / "closed.png"), ReadFile(dir / "open.png"));
}

// A loop of links, or a chain longer than the system follows, names no file: nothing is
// made or replaced, and every link stays as it was.
TEST_F(Commands, ALoopOfLinksIsNoFileToWrite) {
  for (const char* name : {"loop.wav", "loop.png", "loop.plist"})
    std::filesystem::create_symlink(name, dir / name);
  std::filesystem::create_symlink("b.wav", dir / "a.wav");
  std::filesystem::create_symlink("a.wav", dir / "b.wav");
  std::ofstream(dir / "end.wav") << "end";
  std::string previous = "end.wav";
  for (int i = 1; i <= 41; ++i) {
    const std::string link = "chain" + std::to_string(i) + ".wav";
    std::filesystem::create_symlink(previous, dir / link);
    previous = link;
  }
  const auto links = [this] {
    std::vector<std::string> all;
    for (const std::string& n : dir.Names())
      if (std::filesystem::is_symlink(dir / n))
        all.push_back(n + " -> " + std::filesystem::read_symlink(dir / n).string());
    return all;
  };
  const std::vector<std::string> before = links(), names = dir.Names();
  const struct {
    std::vector<std::string> args;
    std::string name;
  } cases[] = {
      {{"process", in, "loop.wav"}, "loop.wav"},
      {{"process", in, "a.wav"}, "a.wav"},
      {{"process", in, "chain41.wav"}, "chain41.wav"},
      {{"process", in, "out.wav", "--save-state", "loop.plist"}, "loop.plist"},
      {{"demo", "loop.wav"}, "loop.wav"},
      {{"info", "--save-state", "loop.plist"}, "loop.plist"},
      {{"editor", "loop.png"}, "loop.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::CommandLine(c.args));
    const CommandResult r = RunZazuzod(c.args, In(dir));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "zazuzod " + c.args[0] + ": cannot write " + c.name + ": Too many levels of symbolic links\n");
    EXPECT_EQ(r.out, "");
    std::filesystem::remove(dir / kDumpName);
    EXPECT_EQ(dir.Names(), names);
    EXPECT_EQ(links(), before);
  }
  // Forty links are followed to the file, which is replaced.
  const CommandResult r = RunZazuzod({"process", in, "chain40.wav"}, In(dir));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAudioFile(dir / "end.wav").Frames(), 4800u);
  EXPECT_EQ(links(), before);
}

// Past the file-size limit a write fails: no signal ends the run, the message says why, and
// the temporary file goes.
TEST_F(Commands, AFileSizeLimitFailsTheWriteAndLeavesNoTemporaryFile) {
  StereoAudio noise;
  noise.sampleRate = 48000;
  uint32_t state = 1;
  for (int i = 0; i < 96000; ++i) {
    state = state * 1664525u + 1013904223u;
    noise.left.push_back(float(int32_t(state)) / 4294967296.f);
    noise.right.push_back(float(int32_t(state >> 3)) / 4294967296.f);
  }
  WriteAudioFile(dir / "noise.wav", noise, SampleFormat::kFloat);
  std::ofstream(dir / "kept.wav") << "kept";
  const struct {
    std::vector<std::string> args;
    std::string name;
    rlim_t limit;
  } cases[] = {
      {{"process", "noise.wav", "new.wav"}, "new.wav", 8192},
      {{"process", "noise.wav", "kept.wav"}, "kept.wav", 8192},
      {{"process", "noise.wav", "new.flac"}, "new.flac", 8192},
      {{"process", "noise.wav", "new.ogg"}, "new.ogg", 8192},
      {{"process", "noise.wav", "new.opus"}, "new.opus", 8192},
      {{"process", "noise.wav", "new.mp3"}, "new.mp3", 8192},
      {{"process", "noise.wav", "new.aiff", "--format", "pcm16"}, "new.aiff", 8192},
      {{"demo", "new.wav"}, "new.wav", 8192},
      {{"editor", "new.png"}, "new.png", 8192},
      {{"info", "--save-state", "new.plist"}, "new.plist", 1024},  // the dump still fits
  };
  const std::vector<std::string> names = {"in.wav", "kept.wav", "noise.wav"};
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::CommandLine(c.args));
    CommandOptions o = In(dir);
    o.fileSizeLimit = c.limit;
    // libsndfile's Vorbis writer keeps its encoder's memory after a failed write; the run
    // ends at once, so a leak check under the address sanitizer would only report that.
    if (Extension(c.name) == "ogg") o.env = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    const CommandResult r = RunZazuzod(c.args, o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zazuzod " + c.args[0] + ": cannot write " + c.name + ": File too large\n");
    std::filesystem::remove(dir / kDumpName);
    EXPECT_EQ(dir.Names(), names);
    EXPECT_EQ(ReadFile(dir / "kept.wav"), "kept");
  }
}

// A rename needs only the folder's permission; a file the user may not write is refused, as
// cp and a shell redirection refuse it. Root, which may write it, replaces it.
TEST_F(Commands, AWriteProtectedFileIsLeftAsItIs) {
  const bool root = ::geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  if (root) {
    ASSERT_EQ(::chown(dir.Dir().c_str(), kNobody, kNobody), 0);
  }
  const auto plant = [this, root](const std::string& name) {
    std::ofstream(dir / name) << "mine";
    ::chmod((dir / name).c_str(), 0444);
    if (root) {
      ASSERT_EQ(::chown((dir / name).c_str(), kNobody, kNobody), 0);
    }
  };
  for (const char* name : {"p.wav", "p.png", "p.plist"}) plant(name);
  ::chmod(in.c_str(), 0644);
  std::filesystem::create_symlink("p.wav", dir / "link.wav");
  const struct {
    std::vector<std::string> args;
    std::string name;  // as said
    std::string file;  // the file that stays
  } cases[] = {
      {{"process", "in.wav", "p.wav"}, "p.wav", "p.wav"},
      {{"process", "in.wav", "link.wav"}, "link.wav", "p.wav"},
      {{"process", "in.wav", "out.wav", "--save-state", "p.plist"}, "p.plist", "p.plist"},
      {{"demo", "p.wav"}, "p.wav", "p.wav"},
      {{"info", "--save-state", "p.plist"}, "p.plist", "p.plist"},
      {{"editor", "p.png"}, "p.png", "p.png"},
  };
  CommandOptions user = In(dir);
  if (root) user.user = kNobody;
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::CommandLine(c.args));
    const CommandResult r = RunZazuzod(c.args, user);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zazuzod " + c.args[0] + ": cannot write " + c.name + ": Permission denied\n");
    EXPECT_EQ(ReadFile(dir / c.file), "mine");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.wav"));
    std::filesystem::remove(dir / kDumpName);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.wav", "link.wav", "p.plist", "p.png", "p.wav"}));
  }
  // A file of its own that it may write is replaced.
  ::chmod((dir / "p.wav").c_str(), 0644);
  CommandResult r = RunZazuzod({"process", "in.wav", "p.wav"}, user);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAudioFile(dir / "p.wav").Frames(), 4800u);
  if (!root) return;
  r = RunZazuzod({"info", "--save-state", "p.plist"}, In(dir));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(StartsWith(ReadFile(dir / "p.plist"), "<?xml"));
  struct stat st {};
  ::stat((dir / "p.plist").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(st.st_uid, kNobody);
}

// Every recall replaces the dump's file: named as an input it would be lost before it is
// read, as an output it would replace the dump or be replaced by it.
TEST_F(Commands, TheDumpsFileIsNoFileOfTheCommand) {
  ASSERT_EQ(RunZazuzod({"info", "--save-state", kDumpName}, In(dir)).status, 2);
  ASSERT_EQ(RunZazuzod({"info", "--save-state", "state.plist"}, In(dir)).status, 0);
  const std::string state = ReadFile(dir / "state.plist");
  std::filesystem::copy_file(dir / "state.plist", dir / kDumpName,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::create_hard_link(dir / kDumpName, dir / "hard.plist");
  std::filesystem::create_symlink(kDumpName, dir / "soft.plist");
  std::filesystem::create_symlink(kDumpName, dir / "soft.wav");
  const std::string dump = std::string("./") + kDumpName;
  const struct {
    std::vector<std::string> args;
    std::string name;
  } cases[] = {
      {{"info", "--state", kDumpName}, kDumpName},
      {{"info", "--state", "hard.plist"}, "hard.plist"},
      {{"info", "--state", "soft.plist"}, "soft.plist"},
      {{"info", "--save-state", dump}, dump},
      {{"process", kDumpName, "out.wav"}, kDumpName},
      {{"process", in, "out.wav", "--state", "hard.plist"}, "hard.plist"},
      {{"process", in, "soft.wav"}, "soft.wav"},
      {{"process", in, kDumpName, "--type", "wav"}, kDumpName},
      {{"process", in, "out.wav", "--save-state", "soft.plist"}, "soft.plist"},
      {{"editor", "e.png", "--input", kDumpName, "--seconds", "1"}, kDumpName},
      {{"editor", "e.png", "--state", "soft.plist"}, "soft.plist"},
      {{"demo", "soft.wav"}, "soft.wav"},
  };
  const std::vector<std::string> names = dir.Names();
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::CommandLine(c.args));
    const CommandResult r = RunZazuzod(c.args, In(dir));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "zazuzod " + c.args[0] + ": " + c.name +
                         " is the parameter dump's file, which every recall rewrites\n");
    EXPECT_EQ(ReadFile(dir / kDumpName), state);
    EXPECT_EQ(dir.Names(), names);
  }
  // A link to the name where no dump is yet names it all the same.
  std::filesystem::remove(dir / kDumpName);
  const CommandResult r = RunZazuzod({"demo", "soft.wav"}, In(dir));
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir / kDumpName));
}

// A message echoes a user's text with its control characters quoted: it stays one line.
TEST_F(Commands, MessagesQuoteTheControlCharactersTheyEcho) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"info", "--set", "0=\n1"}, "zazuzod info: --set 0: '\\n1' is not a number\n"},
      {{"info", "--preset", "a\rb\tc"}, "zazuzod info: unknown preset 'a\\rb\\tc'; the nearest are "},
      {{"bad\x1b[31m"}, "zazuzod: unknown command 'bad\\x1b[31m' (try 'zazuzod --help')\n"},
      {{"process", dir / "no\nsuch.wav", "out.wav"},
       "zazuzod process: cannot read " + dir.Dir() + "/no\\nsuch.wav: No such file or directory\n"},
      {{"process", in, "out.wav", "--set", "VOLUME=\x7f"},
       "zazuzod process: --set VOLUME: '\\x7f' is not a number\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::CommandLine(c.args));
    const CommandResult r = RunZazuzod(c.args, In(dir));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
  }
}

}  // namespace
