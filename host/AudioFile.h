#pragma once
// Reading and writing audio files (libsndfile).

#include <cstdint>
#include <string>
#include <vector>

struct StereoAudio {
  double sampleRate = 48000.0;
  std::vector<float> left;
  std::vector<float> right;
  size_t Frames() const { return left.size(); }
};

// Mono feeds both channels; more than two channels is a UsageError, an unreadable file an IoError.
StereoAudio ReadAudioFile(const std::string& path);

enum class SampleFormat { kFloat, kPcm16, kPcm24 };
// Writes WAV (or what the extension names) and never leaves a partial file behind: throws IoError.
void WriteAudioFile(const std::string& path, const StereoAudio& audio, SampleFormat format);

// The same, a piece at a time, for files too long to hold whole.
class AudioFileReader {
 public:
  explicit AudioFileReader(const std::string& path);  // throws as ReadAudioFile
  ~AudioFileReader();
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;
  double SampleRate() const { return mSampleRate; }
  int64_t Frames() const { return mFrames; }  // as the file's header says; -1 when unknown
  // Fills up to `frames` frames of each channel; fewer only at the end, 0 past it. Throws IoError.
  size_t Read(float* left, float* right, size_t frames);

 private:
  struct File;
  File* mFile;
  std::string mPath;
  double mSampleRate = 0.0;
  int64_t mFrames = -1;
  int mChannels = 0;
  std::vector<float> mChunk;
};

// Writes into a temporary file beside the target; Commit() renames it over the target. A
// writer destroyed without Commit() removes the temporary file. Throws IoError (UsageError
// for a format the container cannot hold).
class AudioFileWriter {
 public:
  AudioFileWriter(const std::string& path, double sampleRate, SampleFormat format);
  ~AudioFileWriter();
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;
  void Write(const float* left, const float* right, size_t frames);
  void Commit();

 private:
  struct File;
  File* mFile;
  std::string mPath;
  std::string mTemporary;
  std::vector<float> mChunk;
};
