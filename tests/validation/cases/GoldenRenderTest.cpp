// Golden renders: the SHA-256 of the output of each (preset, tempo, meter, block size,
// start) case, so that any change to a single output bit shows. A golden may change only
// with a commit that says why the sound changed. ZAZUZOD_PRINT_GOLDENS=1 prints the table
// as it renders now.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Host.h"
#include "engine/Parameters.h"
#include "support/Command.h"
#include "support/Files.h"

namespace {

using namespace testsupport;

// One row drives both tests below: RenderGolden renders it in this process, the second test
// through the command line, and both must give the same hash. Changing any field but the hash
// changes the case itself, so its hash has to be taken again.
struct Golden {
  int preset;
  double tempo;
  int numerator;
  int denominator;
  // Both the size passed to Allocate and the size requested for each render call.
  uint32_t block;
  double start;  // transport position of the first frame; NAN: no transport state
  double rate;
  const char* sha256;
};

// clang-format off
const Golden kGoldens[] = {
  // preset tempo  meter  block  start         rate      output SHA-256
  {  0,  120.0,  4, 4,   512,          0.0,  44100.0, "754da08224464b2ef9ef3e24304732f15cd029dccd7387bb9e451f88e26fd719" },
  {  1,   97.5,  3, 4,   137,      44100.0,  48000.0, "8408f35bc32f5154c070ba55a38322d4dd7619ca3b35de0a91ae8e70dcffe1ed" },
  {  3,  140.0,  7, 8,    64,      -2000.0,  44100.0, "26d3f9b3923ce1c314892405934afc5d64818f7706f2ce403a867a6f3a14f1d3" },
  {  4,  174.0,  5, 4,  2027,     123456.0,  96000.0, "3e4800d8b1583d76944d6b54c455f7a0f5c43440a93176742cb5566d34f8f2d9" },
  { 11,   60.0,  4, 4,  1024,          0.0,  48000.0, "484f68bff0105f08163eeddba5571ecc18a0457a4b9fd9049976fdae187c9d78" },
  { 12,  128.0,  1, 4,     1,        500.0,  22050.0, "99fee46c604b805b8121b98ce93e89e30c5b36f6c62eb6c10f45430f007bc666" },
  { 17,  120.0,  6, 8,    17,  3000000000.0, 44100.0, "7af6e70825c79d748f16915ff69942b5de4ae23f414ebf13009a1e93f8e72f9a" },
  { 20,   90.0,  4, 4,   256,          NAN,  44100.0, "df9df471aabbfefcc303b8bef0090c0fea962dc0d51ac384dc462e10bf444a09" },
  { 24,  150.0, 12, 8,  4096,      88200.0,  44100.0, "323cb7de318969355343c4e5e6e29465b08b86b7990becdca7e690edeaf06def" },
  { 30,  133.0,  4, 4,   333,       7777.0,  48000.0, "71edf6b580f5868a77384befd4316e97c204f7fc92e4e9ecaf54fd9757455b8c" },
  { 33,  200.0,  2, 4,   100,     -44100.0,  11025.0, "b905288add57243953bf18dc777e6d8bd92aabc898de9147db8d6a324310eb6e" },
  { 35,  120.0,  4, 4,   512,       1000.0, 192000.0, "33594a994f6dc6aa0230a185e953267588acd62b96049b885e84dab644bfee6f" },
};
// clang-format on

Stereo RenderGolden(const Golden& g) {
  // Seeding again for each case keeps a case's draws from rand() independent of the cases rendered
  // before it.
  std::srand(1);  // the C library's generator as a fresh process starts it
  auto unit = NewUnit();
  Recall(*unit, g.preset);
  Allocate(*unit, g.rate, g.block);
  RenderOptions opt;
  opt.blockSize = [b = g.block](size_t, size_t) { return b; };
  opt.time.musical.currentTempo = g.tempo;
  opt.time.musical.timeSignatureNumerator = g.numerator;
  opt.time.musical.timeSignatureDenominator = g.denominator;
  // A NAN start turns the transport off; the position is then set to 0 so that no NAN gets into
  // the host time.
  opt.time.hasTransport = !std::isnan(g.start);
  opt.time.transport.currentSamplePosition = std::isnan(g.start) ? 0.0 : g.start;
  // One and a half seconds of input, cut to whole frames: 11025 Hz gives 16537.5, so 16537 frames.
  // The tests repeat this expression, and the three must stay alike.
  return Render(*unit, TestSignal(size_t(g.rate * 1.5), g.rate), opt);
}

TEST(GoldenRender, EveryCaseMatchesItsHash) {
  // With the variable set to any value, even an empty one, hashes are printed and not compared;
  // the length and peak checks still apply.
  const bool print = std::getenv("ZAZUZOD_PRINT_GOLDENS") != nullptr;
  for (const Golden& g : kGoldens) {
    SCOPED_TRACE("preset " + std::to_string(g.preset) + ", " + std::to_string(g.tempo) + " bpm, " +
                 std::to_string(g.numerator) + "/" + std::to_string(g.denominator) + ", blocks of " +
                 std::to_string(g.block) + ", start " + std::to_string(g.start) + ", " +
                 std::to_string(g.rate) + " Hz");
    Stereo out = RenderGolden(g);
    // A wrong length ends the whole test here, while a wrong hash below only marks its case and
    // lets the others run.
    ASSERT_EQ(out.frames(), size_t(g.rate * 1.5));
    float peak = 0;
    for (size_t i = 0; i < out.frames(); ++i)
      peak = std::max({peak, std::fabs(out.l[i]), std::fabs(out.r[i])});
    EXPECT_GT(peak, 0.01f) << "a golden of near silence proves little";
    std::string hash = OutputHash(out);
    if (print)
      std::printf("  preset %2d: \"%s\"\n", g.preset, hash.c_str());
    else
      EXPECT_EQ(hash, g.sha256);
  }
}

// The command-line host renders every case to the same bits as the validation host.
bool WriteFloatWav(const std::string& path, const Stereo& s, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  // Float samples keep the test signal's exact bits; an integer format would round them and the
  // hashes could not match.
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  std::vector<float> interleaved;
  for (size_t i = 0; i < s.frames(); ++i) interleaved.push_back(s.l[i]), interleaved.push_back(s.r[i]);
  // sf_writef_float counts frames, not single samples, so the count is half the size of the
  // interleaved vector. A short write makes the function return false.
  sf_count_t n = sf_writef_float(f, interleaved.data(), sf_count_t(s.frames()));
  sf_close(f);
  return n == sf_count_t(s.frames());
}

// Returns an empty Stereo if the file cannot be opened; the caller then sees a hash mismatch.
Stereo ReadWav(const std::string& path) {
  SF_INFO info{};
  Stereo s;
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f || info.channels != 2) return s;
  // Two samples per frame: frame i has its left sample at 2 * i and its right one at 2 * i + 1.
  std::vector<float> interleaved(size_t(info.frames) * 2);
  sf_readf_float(f, interleaved.data(), info.frames);
  sf_close(f);
  for (size_t i = 0; i < size_t(info.frames); ++i)
    s.l.push_back(interleaved[2 * i]), s.r.push_back(interleaved[2 * i + 1]);
  return s;
}

TEST(GoldenRender, TheCommandLineHostRendersTheSameBits) {
  ScratchDir dir;
  const std::string in = dir / "in.wav", out = dir / "out.wav";
  for (const Golden& g : kGoldens) {
    SCOPED_TRACE("preset " + std::to_string(g.preset) + " at " + std::to_string(g.rate) + " Hz");
    // The sample rate reaches the command only through the WAV header, as no argument carries it.
    // The cast to int loses nothing because every rate in the table is a whole number.
    ASSERT_TRUE(WriteFloatWav(in, TestSignal(size_t(g.rate * 1.5), g.rate), int(g.rate)));
    char tempo[32], start[32];
    // 17 significant digits bring a double back exactly, so the command gets the same tempo as
    // RenderGolden.
    std::snprintf(tempo, sizeof tempo, "%.17g", g.tempo);
    // Prints without an exponent, so 3000000000.0 becomes "3000000000". No decimals are written,
    // so starts in the table must be whole numbers.
    std::snprintf(start, sizeof start, "%.0f", std::isnan(g.start) ? 0.0 : g.start);
    std::vector<std::string> args = {
        "process",  in,
        out,        "--quiet",
        "--format", "float",
        "--preset", std::to_string(g.preset),
        "--tempo",  tempo,
        "--meter",  std::to_string(g.numerator) + "/" + std::to_string(g.denominator),
        "--block",  std::to_string(g.block)};
    // "--start 0" is still passed in this case, matching the position of 0 that RenderGolden sets
    // when the transport is off.
    if (std::isnan(g.start)) args.push_back("--no-transport");
    args.insert(args.end(), {"--start", start});
    const CommandResult r = RunZazuzod(args);
    // Stops before out.wav is read: the path is shared by all cases, so after a failed run it
    // could still hold the previous case's output.
    ASSERT_EQ(r.status, 0) << CommandLine(args) << "\n" << r.out << r.err;
    EXPECT_EQ(OutputHash(ReadWav(out)), g.sha256) << CommandLine(args);
  }
}

}  // namespace
