// PLACEHOLDER (signal chain)
#include "AudioFile.h"
#include "HostSetup.h"
StereoAudio ReadAudioFile(const std::string& path) { throw IoError("cannot read " + path); }
void WriteAudioFile(const std::string& path, const StereoAudio&, SampleFormat) { throw IoError("cannot write " + path); }
