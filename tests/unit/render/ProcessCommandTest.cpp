// zazuzod process and zazuzod demo, run as a user runs them: files in, files out, exit
// statuses, and something a listener would notice.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Parameters.h"
#include "host/AudioFile.h"
#include "host/HostSetup.h"
#include "host/OfflineRender.h"
#include "support/Command.h"
#include "support/Files.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CommandResult;
using testsupport::ReadFile;
using testsupport::RunZazuzod;

// A command line from pieces: the files of one run and the options several runs share.
std::vector<std::string> Args(std::initializer_list<std::vector<std::string>> pieces) {
  std::vector<std::string> args;
  for (const auto& piece : pieces) args.insert(args.end(), piece.begin(), piece.end());
  return args;
}

struct ProcessCommand : ::testing::Test {
  testsupport::ScratchDir dir;
  // Settings at which the output is the input, bit for bit.
  const std::vector<std::string> asIs = {"--set", "Glitch Dry=0", "--set", "Glitch Wet=0",
                                         "--set", "Dry MIX=1",    "--set", "VOLUME=0.5"};

  // A WAV file of `channels` channels, each holding `samples` (interleaved as needed).
  static void WriteChannels(const std::string& path, const std::vector<float>& samples, int channels,
                            int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    std::vector<float> interleaved;
    for (float v : samples)
      for (int c = 0; c < channels; ++c) interleaved.push_back(v);
    sf_writef_float(f, interleaved.data(), sf_count_t(samples.size()));
    sf_close(f);
  }

  // Two seconds of a chord on the left and noise-like partials on the right at 48 kHz.
  StereoAudio Signal(size_t frames = 96000) const {
    StereoAudio a;
    a.sampleRate = 48000.0;
    for (size_t i = 0; i < frames; ++i) {
      const double t = double(i) / 48000.0;
      a.left.push_back(float(0.3 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 330 * t)));
      a.right.push_back(float(0.25 * std::sin(2 * M_PI * 1234.5 * t) * std::sin(2 * M_PI * 3 * t)));
    }
    return a;
  }
};

}  // namespace

// "Insert Silence" at 1 with both glitch switches off silences the filtered signal in every
// slice: all that is left is the dry signal times "Dry MIX". Without it the filter is heard.
TEST_F(ProcessCommand, InsertSilenceLeavesOnlyTheDrySignal) {
  const StereoAudio input = Signal();
  const std::string in = dir / "in.wav";
  WriteAudioFile(in, input, SampleFormat::kFloat);
  const std::vector<std::string> common = {
      "--set",        "Glitch Dry=0", "--set",      "Glitch Wet=0", "--set",    "BEAT=0.5", "--set",
      "Dry MIX=0.25", "--set",        "VOLUME=0.5", "--set",        "Freq=0.6", "--quiet"};
  const auto silencing = Args({{"process", in, dir / "silenced.wav"}, common, {"--set", "Insert Silence=1"}});
  const auto plainRun = Args({{"process", in, dir / "plain.wav"}, common, {"--set", "Insert Silence=0"}});
  ASSERT_EQ(RunZazuzod(silencing).status, 0);
  ASSERT_EQ(RunZazuzod(plainRun).status, 0);
  const StereoAudio silenced = ReadAudioFile(dir / "silenced.wav");
  const StereoAudio plain = ReadAudioFile(dir / "plain.wav");
  ASSERT_EQ(silenced.Frames(), input.Frames());
  EXPECT_EQ(silenced.sampleRate, 48000.0);
  const double m = double(0.25f);
  double filteredEnergy = 0.0;
  for (size_t i = 0; i < input.Frames(); ++i) {
    ASSERT_EQ(silenced.left[i], float(m * double(input.left[i]))) << i;
    ASSERT_EQ(silenced.right[i], float(m * double(input.right[i]))) << i;
    const double d = double(plain.left[i]) - m * double(input.left[i]);
    filteredEnergy += d * d;
  }
  EXPECT_GT(filteredEnergy / double(input.Frames()), 1e-4);  // the filtered part is audible without it
}

// An automation event acts from the start of the render call that contains its frame.
TEST_F(ProcessCommand, AutomationActsFromItsRenderCall) {
  const StereoAudio input = Signal(4096);
  const std::string in = dir / "in.wav";
  WriteAudioFile(in, input, SampleFormat::kFloat);
  const std::vector<std::string> dryOnly = {"--set",   "Glitch Dry=0", "--set", "Glitch Wet=0",
                                            "--set",   "Dry MIX=1",    "--set", "VOLUME=0.5",
                                            "--block", "512"};
  const auto automated =
      Args({{"process", in, dir / "out.wav"}, dryOnly, {"--automate", "1000:VOLUME=0.001"}});
  ASSERT_EQ(RunZazuzod(Args({{"process", in, dir / "plain.wav"}, dryOnly})).status, 0);
  ASSERT_EQ(RunZazuzod(automated).status, 0);
  const StereoAudio plain = ReadAudioFile(dir / "plain.wav");
  const StereoAudio out = ReadAudioFile(dir / "out.wav");
  for (size_t i = 0; i < 512; ++i) ASSERT_EQ(out.left[i], input.left[i]) << i;
  EXPECT_EQ(plain.left, input.left);
  for (size_t i = 512; i < out.Frames(); ++i)
    ASSERT_EQ(out.left[i], float(double(input.left[i]) * double(0.001f) * 2.0)) << i;
}

TEST_F(ProcessCommand, MonoFeedsBothChannelsAndFormatsAreWritten) {
  const StereoAudio signal = Signal(2000);
  WriteChannels(dir / "mono.wav", signal.left, 1);
  for (const char* format : {"float", "pcm16", "pcm24"}) {
    std::string name = "out-";
    name.append(format).append(".wav");
    const std::string out = dir / name;
    ASSERT_EQ(RunZazuzod({"process", dir / "mono.wav", out, "--format", format, "--set", "Dry MIX=1", "--set",
                          "Glitch Dry=0", "--set", "Glitch Wet=0", "--set", "VOLUME=0.5"})
                  .status,
              0)
        << format;
    const StereoAudio processed = ReadAudioFile(out);
    ASSERT_EQ(processed.Frames(), 2000u);
    for (size_t i = 0; i < 2000; ++i) {
      ASSERT_NEAR(processed.left[i], signal.left[i], 1.0 / 16384) << format;
      ASSERT_EQ(processed.right[i], processed.left[i]) << format;
    }
  }
  WriteChannels(dir / "three.wav", std::vector<float>(300, 0.1f), 3);
  EXPECT_EQ(RunZazuzod({"process", dir / "three.wav", dir / "out.wav"}).status, 2);
  EXPECT_FALSE(fs::exists(dir / "out.wav"));
}

TEST_F(ProcessCommand, BadUsageAndFailedFilesGiveTheirStatuses) {
  WriteAudioFile(dir / "in.wav", Signal(1000), SampleFormat::kFloat);
  const std::string in = dir / "in.wav";
  const std::string out = dir / "out.wav";
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{"process"}, 2},
      {{"process", in}, 2},
      {{"process", in, out, "--bogus"}, 2},
      {{"process", in, out, "--tempo", "fast"}, 2},
      {{"process", in, out, "--meter", "4"}, 2},
      {{"process", in, out, "--block", "0"}, 2},
      {{"process", in, out, "--format", "mp3"}, 2},
      {{"process", in, out, "--automate", "10:NoSuchParameter=1"}, 2},
      {{"process", in, out, "--automate", "999999:VOLUME=1"}, 2},
      {{"process", in, out, "--set", "VOLUME=loud"}, 2},
      {{"process", in, out, "--preset", "99"}, 2},
      {{"process", dir / "missing.wav", out}, 2},
      {{"process", in, dir / "no/such/dir/out.wav"}, 1},
      {{"demo", "a.wav", "b.wav"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::CommandLine(c.args));
    const CommandResult r = RunZazuzod(c.args);
    EXPECT_EQ(r.status, c.status);
    // One clear line on stderr.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_FALSE(fs::exists(out));
  // Nothing half-written is left beside the target.
  for (const auto& e : fs::directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().filename().string().find(".zazuzod-"), std::string::npos) << e.path();
}

TEST_F(ProcessCommand, DemoWritesAFewBarsAndSaysWhere) {
  const CommandResult r = RunZazuzod({"demo", dir / "demo.wav"});
  ASSERT_EQ(r.status, 0) << r.err;
  const StereoAudio demo = ReadAudioFile(dir / "demo.wav");
  EXPECT_EQ(demo.sampleRate, 48000.0);
  EXPECT_EQ(demo.Frames(), 8u * 48000u);  // four bars at 120 beats per minute
  double energy = 0.0;
  for (float v : demo.left) energy += double(v) * v;
  EXPECT_GT(energy, 1.0);
  EXPECT_NE(r.out.find(dir / "demo.wav"), std::string::npos);
}

// The same run gives the same file, byte for byte (rand is never seeded, nothing time-stamps
// the file), and processing piece by piece gives what rendering the whole file at once does,
// also where a block does not divide a piece.
TEST_F(ProcessCommand, RunsAreReproducibleAndPiecesJoinSeamlessly) {
  const StereoAudio input = Signal(150000);
  const std::string in = dir / "in.wav";
  WriteAudioFile(in, input, SampleFormat::kFloat);
  const std::vector<std::string> options = {"--block",    "1000",
                                            "--tempo",    "97",
                                            "--start",    "12345",
                                            "--set",      "Glitch Dry=0",
                                            "--set",      "Glitch Wet=0",
                                            "--set",      "Insert Silence=0",
                                            "--set",      "Filter Type random=0",
                                            "--automate", "70000:Freq=0.9"};
  ASSERT_EQ(RunZazuzod(Args({{"process", in, dir / "a.wav"}, options})).status, 0);
  ASSERT_EQ(RunZazuzod(Args({{"process", in, dir / "b.wav"}, options})).status, 0);
  EXPECT_EQ(ReadFile(dir / "a.wav"), ReadFile(dir / "b.wav"));

  auto unit = CreateInstance();
  SetupOptions setup;
  setup.sets = {
      {"Glitch Dry", "0"}, {"Glitch Wet", "0"}, {"Insert Silence", "0"}, {"Filter Type random", "0"}};
  ApplySetupOptions(*unit, setup);
  RenderOptions render;
  render.blockSize = 1000;
  render.tempo = 97.0;
  render.start = 12345.0;
  render.automation = {{70000, kFreq, 0.9f}};
  const StereoAudio whole = RenderOffline(*unit, input, render);
  const StereoAudio pieces = ReadAudioFile(dir / "a.wav");
  ASSERT_EQ(pieces.Frames(), whole.Frames());
  EXPECT_EQ(pieces.left, whole.left);
  EXPECT_EQ(pieces.right, whole.right);
}

namespace {

// Every sample of an integer file as its steps (32767 is the largest 16-bit one).
std::vector<int32_t> IntegerSteps(const std::string& path, int bits) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(f, nullptr) << path;
  if (!f) return {};
  std::vector<int32_t> samples(size_t(info.frames * info.channels));
  EXPECT_EQ(sf_readf_int(f, samples.data(), info.frames), info.frames);
  sf_close(f);
  for (int32_t& s : samples) s = int32_t(int64_t(s) / (int64_t(1) << (32 - bits)));
  return samples;
}

}  // namespace

// Integer output is the float output rounded to the nearest step on every road (files of
// each kind and the WAV stream): no bias, ties to the even step, full scale and beyond it
// held at the largest step of its sign, and the clip report counting what was past it.
TEST_F(ProcessCommand, IntegerSamplesAreTheFloatRoundedToTheNearestStep) {
  const float s16 = 1.0f / 32768, s24 = 1.0f / 8388608;
  const struct {
    float in;
    int32_t pcm16, pcm24;
  } table[] = {
      {0.f, 0, 0},
      {1e-5f, 0, 84},  // a quiet passage, a third of a 16-bit step
      {3e-5f, 1, 252},
      {-3e-5f, -1, -252},
      {0.5f * s16, 0, 128},  // exactly half a 16-bit step: the even step
      {1.5f * s16, 2, 384},
      {2.5f * s16, 2, 640},
      {-0.5f * s16, 0, -128},
      {-1.5f * s16, -2, -384},
      {0.5f * s24, 0, 0},  // exactly half a 24-bit step
      {1.5f * s24, 0, 2},
      {-2.5f * s24, 0, -2},
      {32767.5f * s16, 32767, 8388480},  // rounds up to full scale, held below it
      {0.99999994f, 32767, 8388607},
      {1.0f, 32767, 8388607},
      {-1.0f, -32768, -8388608},
      {1.0000001f, 32767, 8388607},  // past full scale
      {1.5f, 32767, 8388607},
      {-2.0f, -32768, -8388608},
  };
  std::vector<float> mono;
  for (const auto& row : table) mono.push_back(row.in);
  for (int i = 0; i < 4800; ++i) mono.push_back(float(1e-4 * std::sin(0.0123 * i)));  // -80 dBFS
  WriteChannels(dir / "in.wav", mono, 1);
  ASSERT_EQ(RunZazuzod(Args({{"process", dir / "in.wav", dir / "float.wav"}, asIs})).status, 0);
  const StereoAudio floats = ReadAudioFile(dir / "float.wav");
  ASSERT_EQ(floats.left, mono);  // these settings pass the input through unchanged

  for (const char* kind : {"wav", "aiff", "flac", "au", "w64", "stream"})
    for (const int bits : {16, 24}) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(bits));
      const std::string out = dir / (std::string("out.") + (std::string(kind) == "stream" ? "wav" : kind));
      const std::vector<std::string> format = {"--format", bits == 16 ? "pcm16" : "pcm24"};
      CommandResult r;
      if (std::string(kind) == "stream") {
        r = RunZazuzod(Args({{"process", dir / "in.wav", "-"}, asIs, format}));
        std::ofstream(out, std::ios::binary) << r.out;
      } else {
        r = RunZazuzod(Args({{"process", dir / "in.wav", out}, asIs, format}));
      }
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.err.find("clipped 6 samples (peak +6.0 dBFS)"), std::string::npos) << r.err;
      const std::vector<int32_t> steps = IntegerSteps(out, bits);
      ASSERT_EQ(steps.size(), 2 * mono.size());
      for (size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(steps[2 * i], bits == 16 ? table[i].pcm16 : table[i].pcm24) << table[i].in;
        EXPECT_EQ(steps[2 * i + 1], steps[2 * i]);
      }
      const double scale = std::ldexp(1.0, bits - 1);
      for (size_t i = 0; i < mono.size(); ++i) {
        const double rounded = std::clamp(std::nearbyint(double(floats.left[i]) * scale), -scale, scale - 1);
        ASSERT_EQ(steps[2 * i], int32_t(rounded)) << i;
      }
    }
}

namespace {

void PutNumber(std::string& bytes, size_t at, uint64_t v, int size, bool big) {
  for (int i = 0; i < size; ++i) bytes.at(at + size_t(big ? size - 1 - i : i)) = char((v >> (8 * i)) & 0xFF);
}

}  // namespace

// A file shorter than its header says, cut short or with a header that claims far more, is
// processed as far as it goes, with a warning naming both counts; a FLAC decoder's word on
// the damage ends the input there. Nothing is allocated from the claim.
TEST_F(ProcessCommand, AFileShorterThanItsHeaderIsProcessedAsFarAsItGoes) {
  const StereoAudio tone = Signal(96000);
  const struct {
    const char* kind;
    bool cut;  // else the header is changed to claim more
    uint64_t claim;
    std::string (*lie)(std::string bytes, uint64_t claim);
  } cases[] = {
      {"wav", true, 96000, nullptr},
      {"aiff", true, 96000, nullptr},
      {"au", true, 96000, nullptr},
      {"w64", true, 96000, nullptr},
      {"rf64", true, 96000, nullptr},
      {"flac", true, 96000, nullptr},
      {"rf64", false, uint64_t(1) << 40,
       [](std::string b, uint64_t n) {  // the ds64 chunk's data size and frame count
         PutNumber(b, 28, n * 4, 8, false);
         PutNumber(b, 36, n, 8, false);
         return b;
       }},
      {"rf64", false, (uint64_t(1) << 31) - 1,
       [](std::string b, uint64_t n) {
         PutNumber(b, 28, n * 4, 8, false);
         PutNumber(b, 36, n, 8, false);
         return b;
       }},
      {"w64", false, uint64_t(1) << 40,
       [](std::string b, uint64_t n) {  // the data chunk's size counts its 24-byte head
         PutNumber(b, b.find("data") + 16, n * 4 + 24, 8, false);
         return b;
       }},
      {"w64", false, (uint64_t(1) << 31) - 1,
       [](std::string b, uint64_t n) {
         PutNumber(b, b.find("data") + 16, n * 4 + 24, 8, false);
         return b;
       }},
      {"aiff", false, (uint64_t(1) << 31) - 1,
       [](std::string b, uint64_t n) {  // the frame count of the COMM chunk
         PutNumber(b, b.find("COMM") + 10, n, 4, true);
         return b;
       }},
      {"au", false, 0x7FFFFFF0 / 4,
       [](std::string b, uint64_t) {  // the data size, in bytes
         PutNumber(b, 8, 0x7FFFFFF0, 4, true);
         return b;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " claiming " + std::to_string(c.claim));
    const std::string whole = dir / (std::string("whole.") + c.kind);
    const std::string in = dir / (std::string("in.") + c.kind);
    WriteAudioFile(whole, tone, SampleFormat::kPcm16);
    std::string bytes = ReadFile(whole);
    bytes = c.cut ? bytes.substr(0, bytes.size() / 2) : c.lie(bytes, c.claim);
    std::ofstream(in, std::ios::binary) << bytes;
    const CommandResult r = RunZazuzod(Args({{"process", in, dir / "out.wav"}, asIs}));
    ASSERT_EQ(r.status, 0) << r.err;
    const StereoAudio expected = ReadAudioFile(whole), out = ReadAudioFile(dir / "out.wav");
    ASSERT_GT(out.Frames(), c.cut ? 30000u : 95999u);
    ASSERT_LT(out.Frames(), c.cut ? 50000u : 96001u);
    EXPECT_EQ(r.err, "zazuzod process: warning: " + in + " ends after " + std::to_string(out.Frames()) +
                         " frames" + (std::string(c.kind) == "flac" ? " (flac decoder lost sync)" : "") +
                         "; its header says " + std::to_string(c.claim) + "\n");
    for (size_t i = 0; i < out.Frames(); ++i) {
      ASSERT_EQ(out.left[i], expected.left[i]) << i;
      ASSERT_EQ(out.right[i], expected.right[i]) << i;
    }
  }

  // A CAF cut short is refused by the library: one line, and no output.
  WriteAudioFile(dir / "whole.caf", tone, SampleFormat::kPcm16);
  const std::string bytes = ReadFile(dir / "whole.caf");
  std::ofstream(dir / "in.caf", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  const CommandResult r = RunZazuzod({"process", dir / "in.caf", dir / "caf.wav"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "zazuzod process: " + (dir / "in.caf") +
                " is not an audio file that can be read: Supported file format but file is malformed\n");
  EXPECT_FALSE(fs::exists(dir / "caf.wav"));
}

// A piped input's header that states its length sizes a streamed output's header: the
// stream is then the file it would be. Where the input ends short of it, both are said;
// a placeholder for "not known" or a length too long for a WAV stream is taken as not known.
TEST_F(ProcessCommand, APipedInputsStatedLengthSizesTheStreamedHeader) {
  const std::string in = dir / "in.wav";
  WriteAudioFile(in, Signal(4800), SampleFormat::kFloat);
  testsupport::CommandOptions piped;
  piped.input = ReadFile(in);
  ASSERT_EQ(RunZazuzod(Args({{"process", in, dir / "file.wav"}, asIs})).status, 0);
  CommandResult r = RunZazuzod(Args({{"process", "-", "-"}, asIs}), piped);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, ReadFile(dir / "file.wav"));

  piped.input.resize(piped.input.size() - 800 * 8);  // 800 frames short
  r = RunZazuzod(Args({{"process", "-", "-"}, asIs}), piped);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(
      r.err,
      "zazuzod process: warning: standard input ends after 4000 frames; its header says 4800\n"
      "zazuzod process: warning: the WAV header of standard output says 4800 frames; 4000 were written\n");

  // Mono 16-bit input, whose data size is patched: 2 bytes a frame in, 8 out.
  WriteChannels(dir / "mono.wav", std::vector<float>(4800, 0.25f), 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  const std::string mono = ReadFile(dir / "mono.wav");
  const size_t data = mono.find("data") + 4;
  const struct {
    uint32_t dataBytes;
    const char* what;
  } unknown[] = {
      {0xFFFFFFFFu, "not known"},
      {0x7FFFF000u, "sox's placeholder"},
      {0x7F000000u, "sox's placeholder for AIFF, as WAV"},
      {0x40000000u, "too long for a WAV stream of the output"},
  };
  for (const auto& u : unknown) {
    SCOPED_TRACE(u.what);
    piped.input = mono;
    for (int i = 0; i < 4; ++i) piped.input[data + size_t(i)] = char((u.dataBytes >> (8 * i)) & 0xFF);
    r = RunZazuzod({"process", "-", "-", "--quiet"}, piped);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "zazuzod process: warning: the length in the WAV header of standard output will be wrong: the "
              "input's length is not known and a stream cannot be rewound to fix it\n");
    EXPECT_EQ(r.out.substr(r.out.find("data") + 4, 4), std::string(4, '\xFF'));
    EXPECT_EQ(r.out.size() - r.out.find("data") - 8, 4800u * 8);
  }
}
