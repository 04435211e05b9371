#pragma once
// Audio files through libsndfile: the one input reader and the one audio writer of every
// command. The writer goes through OutputTarget, so a file, a link, a device, a FIFO or "-"
// each get their own rule.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "OutputTarget.h"

struct StereoAudio {
  double sampleRate = 48000.0;
  std::vector<float> left;
  std::vector<float> right;
  size_t Frames() const { return left.size(); }
};

enum class SampleFormat { kFloat, kPcm16, kPcm24 };

// The libsndfile format (container | samples) for an output: the container from `type` or
// else the name's extension, through the library's own list of what it writes; the samples
// from `samples` (null: 32-bit float where the container holds it, else its natural ones).
// Throws UsageError naming what works.
int ChooseOutputFormat(const std::string& name, const std::string& type, const SampleFormat* samples,
                       int rate);
// What a command that writes audio takes: --type, --format and --quiet.
struct AudioOutputOptions {
  std::string type;
  bool hasFormat = false;
  SampleFormat format = SampleFormat::kFloat;
  bool quiet = false;
};
struct Option;
void AddAudioOutputOptions(std::vector<Option>& list, AudioOutputOptions& options, const char* quietHelp);
int ChooseOutputFormat(const std::string& name, const AudioOutputOptions& options, int rate);
// "wav, aiff, au, ...": the extensions and --type names that work.
std::string WritableTypes();

// A piece at a time, never more than one piece in memory whatever the header claims. "-" is
// standard input. Mono feeds both channels; more than two channels, a missing file or one
// that is not audio is a UsageError, a failed read an IoError.
class AudioFileReader {
 public:
  explicit AudioFileReader(const std::string& path);
  ~AudioFileReader();
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;
  double SampleRate() const { return mSampleRate; }
  int64_t Frames() const { return mFrames; }  // as the header says; -1 when not known (a pipe)
  // The length for an output's header: Frames(), or for a pipe what its header states where
  // that looks real (no placeholder for "not known", short enough for a WAV stream); else -1.
  int64_t HeaderFrames() const { return mFrames >= 0 ? mFrames : mClaimed; }
  // Fills up to `frames` frames of each channel; fewer only at the end, 0 past it. At the
  // end of a file shorter than its header says, one warning names both counts.
  size_t Read(float* left, float* right, size_t frames);

 private:
  struct File;
  std::unique_ptr<File> mFile;
  std::string mPath;
  double mSampleRate = 0.0;
  int64_t mFrames = -1;
  int64_t mClaimed = -1;  // what the header states, where the library cut it or it is a pipe's
  int64_t mRead = 0;
  bool mEnded = false;  // the end or damage was met (and said)
  int mChannels = 0;
  std::vector<float> mChunk;
};

// Writes an output target. `frames` is the length when known before writing (-1: not
// known); a WAV stream needs it for its header. Throws UsageError for a format, rate or
// stream the container cannot take (before anything is written), IoError for a failed write.
// An integer sample is the float rounded to the nearest step (2^-(bits-1); a tie, exactly half
// a step, goes to the even one), and at or past full scale the largest step of its sign.
class AudioFileWriter {
 public:
  AudioFileWriter(const std::string& name, double sampleRate, int format, int64_t frames);
  ~AudioFileWriter();
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;
  void Write(const float* left, const float* right, size_t frames);
  void Commit();
  // Samples beyond full scale in integer output, and the largest magnitude among them.
  int64_t Clipped() const { return mClipped; }
  float Peak() const { return mPeak; }
  // "clipped N samples (peak +X.X dBFS)"; empty when nothing clipped.
  std::string ClipReport() const;

 private:
  struct File;
  enum class OwnLayout { kNone, kWav, kRf64 };  // written here, not by the library
  void WriteOwn(size_t samples);
  std::unique_ptr<File> mFile;
  OutputTarget mTarget;
  OwnLayout mOwn = OwnLayout::kNone;
  int mSubtype = 0;
  int mRate = 0;
  std::vector<char> mBytes;
  int mBits = 0;  // of an integer sample; 0 for float and the codecs
  int64_t mClipped = 0;
  float mPeak = 0.f;
  int64_t mDeclared = -1;  // frames a streamed WAV header gives
  int64_t mWritten = 0;
  std::vector<float> mChunk;
  std::vector<int32_t> mSteps;
};

// A whole file in memory, read through AudioFileReader (for short files and tests).
StereoAudio ReadAudioFile(const std::string& path);
// Writes the container the name's extension gives with these samples.
void WriteAudioFile(const std::string& path, const StereoAudio& audio, SampleFormat format);
