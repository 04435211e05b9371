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
  // Each one offered takes a stereo file at the rate it was offered for.
  Scratch dir;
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

// The header the library writes for a file and the one written for a stream give a reader
// the same sizes and samples.
TEST(AudioFile, AWavStreamHasAHeaderWithTheRightSizes) {
  Scratch dir;
  const std::string fifo = dir.Fifo("fifo");
  std::vector<float> left(3000), right(3000);
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] = float(i) / 4096.f - 0.3f;
    right[i] = -left[i];
  }
  for (int subtype : {SF_FORMAT_FLOAT, SF_FORMAT_PCM_16, SF_FORMAT_PCM_24}) {
    SCOPED_TRACE(subtype);
    std::string bytes;
    std::thread reader([&] { bytes = ReadFile(fifo); });
    {
      AudioFileWriter w(fifo, 44100, SF_FORMAT_WAV | subtype, 3000);
      w.Write(left.data(), right.data(), 1000);
      w.Write(left.data() + 1000, right.data() + 1000, 2000);
      w.Commit();
    }
    reader.join();
    uint32_t riff = 0, data = 0;
    std::memcpy(&riff, bytes.data() + 4, 4);
    std::memcpy(&data,
                bytes.data() + bytes.size() -
                    3000 * 2 *
                        (subtype == SF_FORMAT_PCM_16   ? 2
                         : subtype == SF_FORMAT_PCM_24 ? 3
                                                       : 4) -
                    4,
                4);
    EXPECT_EQ(riff, bytes.size() - 8);
    std::ofstream(dir / "got.wav", std::ios::binary) << bytes;
    WriteAudioFile(dir / "file.wav", StereoAudio{44100, left, right},
                   subtype == SF_FORMAT_FLOAT    ? SampleFormat::kFloat
                   : subtype == SF_FORMAT_PCM_16 ? SampleFormat::kPcm16
                                                 : SampleFormat::kPcm24);
    const StereoAudio got = ReadAudioFile(dir / "got.wav"), file = ReadAudioFile(dir / "file.wav");
    EXPECT_EQ(got.sampleRate, 44100.0);
    EXPECT_EQ(got.left, file.left);
    EXPECT_EQ(got.right, file.right);
    EXPECT_EQ(got.Frames(), 3000u);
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
