// Containers and samples from libsndfile's own list, the streamed WAV header, clipping, and
// a reader that believes no header.
#include <sndfile.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "HostTestUtil.h"
#include "host/AudioFile.h"
#include "host/HostSetup.h"

using namespace testsupport;

namespace {

TEST(AudioFile, TheContainerComesFromTheExtensionOrTheType) {
  const SampleFormat pcm16 = SampleFormat::kPcm16;
  const struct {
    const char* name;
    const char* type;
    const SampleFormat* samples;
    int format;
  } cases[] = {
      {"a.wav", "", nullptr, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
      {"a.WAV", "", nullptr, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
      {"a.aif", "", nullptr, SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
      {"a.flac", "", nullptr, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
      {"a.ogg", "", nullptr, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
      {"a.opus", "", nullptr, SF_FORMAT_OGG | SF_FORMAT_OPUS},
      {"a.mp3", "", nullptr, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
      {"a.wav", "", &pcm16, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {"a.wav", "flac", nullptr, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
      {"-", "au", nullptr, SF_FORMAT_AU | SF_FORMAT_FLOAT},
      {"-", "", nullptr, SF_FORMAT_WAV | SF_FORMAT_FLOAT},  // a stream with no extension
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseOutputFormat(c.name, c.type, c.samples, 48000), c.format) << c.name << " " << c.type;
}

TEST(AudioFile, WhatTheContainerCannotTakeIsRefusedWithTheReason) {
  const SampleFormat pcm24 = SampleFormat::kPcm24;
  const std::string unknown = UsageMessage([] { ChooseOutputFormat("a.xyz", "", nullptr, 48000); });
  EXPECT_EQ(unknown.rfind(".xyz is not a kind of audio file that can be written; these work: ", 0), 0u)
      << unknown;
  for (const char* type : {"wav", "flac", "ogg", "opus", "mp3"})
    EXPECT_NE(unknown.find(std::string(" ") + type), std::string::npos) << type;
  EXPECT_EQ(UsageMessage([] { ChooseOutputFormat("a", "", nullptr, 48000); }).rfind("a has no extension", 0),
            0u);
  EXPECT_EQ(UsageMessage([&] { ChooseOutputFormat("a.ogg", "", &pcm24, 48000); }),
            "pcm24 samples cannot be written to Ogg Vorbis (a.ogg); leave out --format for its own");

  // A rate the library refuses only when it opens: its own reason, and nothing left behind.
  Scratch dir;
  const std::string opus = dir / "a.opus";
  EXPECT_EQ(
      UsageMessage([&] { AudioFileWriter(opus, 44100, ChooseOutputFormat(opus, "", nullptr, 44100), 10); }),
      "cannot write " + opus + ": Opus only supports sample rates of 8000, 12000, 16000, 24000, and 48000");
  EXPECT_TRUE(dir.Names().empty());
}

// Only kinds that hold a stereo file are offered: the mono-only ones and SD2, which the
// library opens only by a name of its own, are refused with the list.
TEST(AudioFile, TheKindsOfferedAreTheOnesThatHoldAStereoFile) {
  const std::string list = WritableTypes();
  for (const char* type : {"htk", "iff", "sds", "wve", "xi", "sd2"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(("," + list + ",").find(std::string(" ") + type + ","), std::string::npos) << list;
    EXPECT_EQ(UsageMessage([&] { ChooseOutputFormat(std::string("a.") + type, "", nullptr, 48000); }),
              std::string(".") + type + " is not a kind of audio file that can be written; these work: " +
                  list + " (or give --type)");
  }
  // Finding them out leaves nothing behind (SD2 tried without a name would leave its
  // resource fork, "._", in the working folder).
  Scratch dir;
  CommandOptions here;
  here.workDir = dir.Path();
  WriteAudioFile(dir / "in.wav", StereoAudio{48000, {0.f}, {0.f}}, SampleFormat::kFloat);
  const CommandResult r = RunZazuzod({"process", "in.wav", "out.xyz"}, here);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("is not a kind of audio file that can be written"), std::string::npos) << r.err;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"in.wav"});
  // Each one offered takes a stereo file at the rate it was offered for.
  const float left[] = {0.25f, -0.5f}, right[] = {0.125f, 0.f};
  for (size_t at = 0; at < list.size();) {
    const size_t comma = list.find(", ", at);
    const std::string type = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    at = comma == std::string::npos ? list.size() : comma + 2;
    SCOPED_TRACE(type);
    const std::string name = dir / ("a." + type);
    AudioFileWriter w(name, 48000, ChooseOutputFormat(name, "", nullptr, 48000), 2);
    w.Write(left, right, 2);
    w.Commit();
    EXPECT_FALSE(ReadFile(name).empty());
  }
}

TEST(AudioFile, IntegerOutputCountsWhatItClips) {
  Scratch dir;
  const float left[] = {0.5f, 1.0f, -2.0f, 1.5f}, right[] = {0.f, -1.0f, 0.f, 1.0001f};
  AudioFileWriter w(dir / "a.wav", 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4);
  w.Write(left, right, 4);
  w.Commit();
  EXPECT_EQ(w.Clipped(), 3);
  EXPECT_EQ(w.Peak(), 2.0f);
  EXPECT_EQ(w.ClipReport(), dir / "a.wav" + ": clipped 3 samples (peak +6.0 dBFS)");
  AudioFileWriter f(dir / "f.wav", 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 4);
  f.Write(left, right, 4);
  f.Commit();
  EXPECT_EQ(f.ClipReport(), "");  // float holds it all
}

namespace {

uint64_t Little(const std::string& bytes, size_t at, int size) {
  uint64_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | uint8_t(bytes.at(at + size_t(i)));
  return v;
}

// Where the body of a RIFF-style file's chunk starts (npos: no such chunk).
size_t ChunkBody(const std::string& bytes, const std::string& id) {
  for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + ((Little(bytes, at + 4, 4) + 1) & ~uint64_t(1))) {
    if (bytes.compare(at, 4, id) == 0) return at + 8;
    if (bytes.compare(at, 4, "data") == 0) break;
  }
  return std::string::npos;
}

std::vector<float> Ramp(size_t frames, float sign) {
  std::vector<float> v(frames);
  for (size_t i = 0; i < frames; ++i) v[i] = sign * (float(i) / 4096.f - 0.3f);
  return v;
}

}  // namespace

// A WAV stream's header, written before the samples from the length known then, is the one
// a file of the same samples gets: the library's for integer samples, byte for byte, and
// our own for float, which a file gets too (see below).
TEST(AudioFile, AWavStreamIsTheFileItWouldBe) {
  Scratch dir;
  const std::string fifo = dir.Fifo("fifo");
  const StereoAudio audio{44100, Ramp(3000, 1.f), Ramp(3000, -1.f)};
  for (const SampleFormat format : {SampleFormat::kFloat, SampleFormat::kPcm16, SampleFormat::kPcm24}) {
    SCOPED_TRACE(int(format));
    std::string bytes;
    std::thread reader([&] { bytes = ReadFile(fifo); });
    {
      AudioFileWriter w(fifo, 44100, ChooseOutputFormat("a.wav", "", &format, 44100), 3000);
      w.Write(audio.left.data(), audio.right.data(), 1000);
      w.Write(audio.left.data() + 1000, audio.right.data() + 1000, 2000);
      w.Commit();
    }
    reader.join();
    WriteAudioFile(dir / "file.wav", audio, format);
    EXPECT_EQ(bytes, ReadFile(dir / "file.wav"));
    EXPECT_EQ(Little(bytes, 4, 4), bytes.size() - 8);
    const StereoAudio got = ReadAudioFile(dir / "file.wav");
    EXPECT_EQ(got.sampleRate, 44100.0);
    EXPECT_EQ(got.Frames(), 3000u);
    if (format == SampleFormat::kFloat) {
      EXPECT_EQ(got.left, audio.left);
      EXPECT_EQ(got.right, audio.right);
    }
  }
}

// A float WAV or RF64 file's format chunk carries its extension's size (cbSize, 0), which the
// format asks of every non-PCM one and sox warns of when it is missing; the samples are the
// library's little-endian floats, and the library reads the file back as written.
TEST(AudioFile, FloatWavAndRf64FilesHaveAFullFormatChunk) {
  Scratch dir;
  const StereoAudio audio{96000, Ramp(5000, 1.f), Ramp(5000, -0.5f)};
  // The library's own float WAV, for its sample bytes.
  SF_INFO info{};
  info.samplerate = 96000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open((dir / "library.wav").c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  std::vector<float> interleaved;
  for (size_t i = 0; i < audio.Frames(); ++i)
    interleaved.insert(interleaved.end(), {audio.left[i], audio.right[i]});
  sf_writef_float(f, interleaved.data(), sf_count_t(audio.Frames()));
  sf_close(f);
  const std::string library = ReadFile(dir / "library.wav");
  const std::string samples = library.substr(ChunkBody(library, "data"));
  ASSERT_EQ(samples.size(), 5000u * 8);

  for (const char* name : {"a.wav", "a.rf64"}) {
    SCOPED_TRACE(name);
    WriteAudioFile(dir / name, audio, SampleFormat::kFloat);
    const std::string bytes = ReadFile(dir / name);
    const bool rf64 = std::string(name) == "a.rf64";
    EXPECT_EQ(bytes.substr(0, 4), rf64 ? "RF64" : "RIFF");
    EXPECT_EQ(Little(bytes, 4, 4), rf64 ? 0xFFFFFFFFu : bytes.size() - 8);
    const size_t fmt = ChunkBody(bytes, "fmt ");
    ASSERT_NE(fmt, std::string::npos);
    EXPECT_EQ(Little(bytes, fmt - 4, 4), 18u);
    EXPECT_EQ(Little(bytes, fmt, 2), 3u);                          // IEEE float
    EXPECT_EQ(Little(bytes, fmt + 2, 2), 2u);                      // channels
    EXPECT_EQ(Little(bytes, fmt + 4, 4), 96000u);                  // rate
    EXPECT_EQ(Little(bytes, fmt + 8, 4), 96000u * 8);              // bytes a second
    EXPECT_EQ(Little(bytes, fmt + 12, 4), 8u | (32u << 16));       // block, bits
    EXPECT_EQ(Little(bytes, fmt + 16, 2), 0u);                     // cbSize
    EXPECT_EQ(Little(bytes, ChunkBody(bytes, "fact"), 4), 5000u);  // frames
    if (rf64) {
      const size_t ds64 = ChunkBody(bytes, "ds64");
      ASSERT_EQ(ds64, 20u);
      EXPECT_EQ(Little(bytes, ds64, 8), bytes.size() - 8);
      EXPECT_EQ(Little(bytes, ds64 + 8, 8), 5000u * 8);
      EXPECT_EQ(Little(bytes, ds64 + 16, 8), 5000u);
    }
    const size_t data = bytes.find("data", fmt);
    ASSERT_NE(data, std::string::npos);
    EXPECT_EQ(Little(bytes, data + 4, 4), rf64 ? 0xFFFFFFFFu : 5000u * 8);
    EXPECT_EQ(bytes.substr(data + 8), samples);
    const StereoAudio got = ReadAudioFile(dir / name);
    EXPECT_EQ(got.sampleRate, 96000.0);
    EXPECT_EQ(got.left, audio.left);
    EXPECT_EQ(got.right, audio.right);
  }
}

// A stream that the container cannot take is refused before the FIFO is opened: no reader
// is waiting here, so an open would never return.
TEST(AudioFile, AContainerThatCannotStreamIsRefusedFirst) {
  Scratch dir;
  const std::string fifo = dir.Fifo("fifo");
  const std::string message =
      UsageMessage([&] { AudioFileWriter(fifo, 48000, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 10); });
  EXPECT_EQ(message.rfind(fifo + " is a stream, and this kind of file cannot be written to one (", 0), 0u)
      << message;
  EXPECT_NE(message.find("these can: wav, au"), std::string::npos) << message;
}

// A header that claims far more than the file holds: read as far as it goes, a piece at a
// time, with nothing allocated from the claim.
TEST(AudioFile, AHeaderThatClaimsTooMuchIsReadAsFarAsItGoes) {
  Scratch dir;
  const StereoAudio audio{48000, std::vector<float>(1000, 0.25f), std::vector<float>(1000, -0.25f)};
  WriteAudioFile(dir / "a.wav", audio, SampleFormat::kPcm16);
  std::string bytes = ReadFile(dir / "a.wav");
  const size_t data = bytes.find("data");
  ASSERT_NE(data, std::string::npos);
  const uint32_t huge = 0xFFFFFFF0u;  // 2^30 frames claimed
  std::memcpy(bytes.data() + data + 4, &huge, 4);
  std::ofstream(dir / "claims.wav", std::ios::binary) << bytes;
  testing::internal::CaptureStderr();
  const StereoAudio read = ReadAudioFile(dir / "claims.wav");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(read.Frames(), 1000u);
  EXPECT_EQ(read.left[999], 0.25f);
  EXPECT_EQ(err, "zazuzod: warning: " + (dir / "claims.wav") +
                     " ends after 1000 frames; its header says 1073741820\n");

  // A file that holds what it says gives no warning.
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReadAudioFile(dir / "a.wav").Frames(), 1000u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(AudioFile, ReadingRefusalsAndTheirStatuses) {
  Scratch dir;
  std::ofstream(dir / "text.wav") << "no audio here";
  EXPECT_EQ(UsageMessage([&] { AudioFileReader r(dir / "missing.wav"); }),
            "cannot read " + (dir / "missing.wav") + ": No such file or directory");
  EXPECT_EQ(UsageMessage([&] {
              AudioFileReader r(dir / "text.wav");
            }).rfind(dir / "text.wav" + " is not an audio file that can be read: ", 0),
            0u);
  EXPECT_EQ(UsageMessage([&] { AudioFileReader r(dir.Dir()); }),
            dir.Dir() + " is a folder, not an audio file");
}

}  // namespace
