// Audio files through libsndfile. Output goes to a temporary file beside the target, which
// is renamed over it only once complete, so a failed write never leaves a partial file.
#include "AudioFile.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "HostSetup.h"

namespace {

constexpr sf_count_t kChunkFrames = 65536;

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return Lower(path.substr(dot + 1));
}

// The container named by the extension; WAV for anything else.
int MajorFormat(const std::string& path) {
  const std::string ext = Extension(path);
  if (ext == "aif" || ext == "aiff") return SF_FORMAT_AIFF;
  if (ext == "caf") return SF_FORMAT_CAF;
  if (ext == "flac") return SF_FORMAT_FLAC;
  if (ext == "w64") return SF_FORMAT_W64;
  if (ext == "au" || ext == "snd") return SF_FORMAT_AU;
  if (ext == "rf64") return SF_FORMAT_RF64;
  return SF_FORMAT_WAV;
}

const char* FormatName(SampleFormat format) {
  switch (format) {
    case SampleFormat::kPcm16:
      return "pcm16";
    case SampleFormat::kPcm24:
      return "pcm24";
    case SampleFormat::kFloat:
    default:
      return "float";
  }
}

int Subtype(SampleFormat format) {
  switch (format) {
    case SampleFormat::kPcm16:
      return SF_FORMAT_PCM_16;
    case SampleFormat::kPcm24:
      return SF_FORMAT_PCM_24;
    case SampleFormat::kFloat:
    default:
      return SF_FORMAT_FLOAT;
  }
}

// A new, uniquely named file in the target's folder; its descriptor, or -1.
int CreateTemporary(const std::string& target, std::string& name) {
  static std::atomic<unsigned> counter{0};
  const size_t slash = target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = dir + "." + base + ".zazuzod-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

StereoAudio ReadAudioFile(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) throw IoError("cannot read " + path + ": " + sf_strerror(nullptr));
  if (info.channels > 2) {
    sf_close(file);
    throw UsageError(path + " has " + std::to_string(info.channels) +
                     " channels; only mono and stereo files can be processed");
  }
  StereoAudio audio;
  audio.sampleRate = info.samplerate;
  const int channels = info.channels;
  std::vector<float> chunk(size_t(kChunkFrames) * size_t(channels));
  if (info.frames > 0) {
    audio.left.reserve(size_t(info.frames));
    audio.right.reserve(size_t(info.frames));
  }
  for (;;) {
    const sf_count_t got = sf_readf_float(file, chunk.data(), kChunkFrames);
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i) {
      const float l = chunk[size_t(i) * size_t(channels)];
      audio.left.push_back(l);
      audio.right.push_back(channels == 2 ? chunk[size_t(i) * 2 + 1] : l);  // mono feeds both
    }
  }
  const int error = sf_error(file);
  const std::string message = error ? sf_strerror(file) : "";
  sf_close(file);
  if (error) throw IoError("cannot read " + path + ": " + message);
  return audio;
}

void WriteAudioFile(const std::string& path, const StereoAudio& audio, SampleFormat format) {
  SF_INFO info{};
  info.samplerate = int(std::lround(audio.sampleRate));
  info.channels = 2;
  info.format = MajorFormat(path) | Subtype(format);
  if (!sf_format_check(&info))
    throw UsageError(std::string(FormatName(format)) + " samples at " + std::to_string(info.samplerate) +
                     " Hz cannot be written to " + path);

  std::string temporary;
  const int fd = CreateTemporary(path, temporary);
  if (fd < 0) throw IoError("cannot write " + path + ": " + std::strerror(errno));
  SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
  if (!file) {
    const std::string message = sf_strerror(nullptr);
    ::close(fd);
    ::unlink(temporary.c_str());
    throw IoError("cannot write " + path + ": " + message);
  }
  // Integer samples are clipped at full scale rather than wrapped.
  if (format != SampleFormat::kFloat) sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

  const size_t frames = audio.Frames();
  std::vector<float> chunk(size_t(kChunkFrames) * 2);
  bool ok = true;
  for (size_t done = 0; done < frames && ok;) {
    const size_t n = std::min(frames - done, size_t(kChunkFrames));
    for (size_t i = 0; i < n; ++i) {
      chunk[2 * i] = audio.left[done + i];
      chunk[2 * i + 1] = audio.right[done + i];
    }
    ok = sf_writef_float(file, chunk.data(), sf_count_t(n)) == sf_count_t(n);
    done += n;
  }
  std::string message = ok ? "" : sf_strerror(file);
  if (sf_close(file) != 0 && ok) {
    ok = false;
    message = "the file could not be completed";
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    message = std::strerror(errno);
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    throw IoError("cannot write " + path + ": " + message);
  }
}
