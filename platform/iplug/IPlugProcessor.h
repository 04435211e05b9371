#pragma once
// The audio side: channels, sample rate, block size and host time information.

#include "IPlugStructs.h"

namespace iplug {

class IPlugProcessor {
 public:
  explicit IPlugProcessor(const Config& config);
  virtual ~IPlugProcessor();

  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames);
  virtual void OnReset() {}
  virtual void OnActivate(bool active) { (void)active; }

  double GetSampleRate() const { return mSampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  int NInChannels() const { return 2; }
  int NOutChannels() const { return 2; }
  int GetLatency() const { return mLatency; }
  // Sample rate * 60 / tempo when the tempo is above 0, else 0.
  double GetSamplesPerBeat() const;
  const ITimeInfo& GetTimeInfo() const { return mTimeInfo; }

  void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
  void SetBlockSize(int blockSize) { mBlockSize = blockSize; }
  void SetTimeInfo(const ITimeInfo& timeInfo) { mTimeInfo = timeInfo; }

 protected:
  ITimeInfo mTimeInfo;

 private:
  double mSampleRate = 44100.0;
  int mBlockSize = 0;
  int mLatency = 0;
};

}  // namespace iplug
