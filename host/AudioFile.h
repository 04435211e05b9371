#pragma once
// Reading and writing audio files (libsndfile).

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
