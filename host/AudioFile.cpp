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

struct AudioFileReader::File {
  SNDFILE* sndfile = nullptr;
};

AudioFileReader::AudioFileReader(const std::string& path) : mFile(new File), mPath(path) {
  SF_INFO info{};
  mFile->sndfile = sf_open(path.c_str(), SFM_READ, &info);
  if (!mFile->sndfile) {
    delete mFile;
    throw IoError("cannot read " + path + ": " + sf_strerror(nullptr));
  }
  if (info.channels > 2) {
    sf_close(mFile->sndfile);
    delete mFile;
    throw UsageError(path + " has " + std::to_string(info.channels) +
                     " channels; only mono and stereo files can be processed");
  }
  mSampleRate = info.samplerate;
  mChannels = info.channels;
  mFrames = info.frames >= 0 && info.frames < (sf_count_t(1) << 62) ? int64_t(info.frames) : -1;
}

AudioFileReader::~AudioFileReader() {
  sf_close(mFile->sndfile);
  delete mFile;
}

size_t AudioFileReader::Read(float* left, float* right, size_t frames) {
  size_t done = 0;
  while (done < frames) {
    const size_t want = std::min(frames - done, size_t(kChunkFrames));
    mChunk.resize(want * size_t(mChannels));
    const sf_count_t got = sf_readf_float(mFile->sndfile, mChunk.data(), sf_count_t(want));
    if (got <= 0) break;
    const auto n = size_t(got);
    if (mChannels == 2) {
      for (size_t i = 0; i < n; ++i) {
        left[done + i] = mChunk[2 * i];
        right[done + i] = mChunk[2 * i + 1];
      }
    } else {
      std::copy(mChunk.begin(), mChunk.begin() + ptrdiff_t(n), left + done);  // mono feeds both channels
      std::copy(mChunk.begin(), mChunk.begin() + ptrdiff_t(n), right + done);
    }
    done += n;
    if (n < want) break;
  }
  if (sf_error(mFile->sndfile)) throw IoError("cannot read " + mPath + ": " + sf_strerror(mFile->sndfile));
  return done;
}

StereoAudio ReadAudioFile(const std::string& path) {
  AudioFileReader reader(path);
  StereoAudio audio;
  audio.sampleRate = reader.SampleRate();
  size_t done = 0;
  for (size_t piece = reader.Frames() > 0 ? size_t(reader.Frames()) : size_t(kChunkFrames);; piece = size_t(kChunkFrames)) {
    audio.left.resize(done + piece);
    audio.right.resize(done + piece);
    const size_t got = reader.Read(audio.left.data() + done, audio.right.data() + done, piece);
    done += got;
    if (got < piece) break;
  }
  audio.left.resize(done);
  audio.right.resize(done);
  return audio;
}

struct AudioFileWriter::File {
  SNDFILE* sndfile = nullptr;
  bool failed = false;
};

AudioFileWriter::AudioFileWriter(const std::string& path, double sampleRate, SampleFormat format)
    : mFile(new File), mPath(path) {
  SF_INFO info{};
  info.samplerate = int(std::lround(sampleRate));
  info.channels = 2;
  info.format = MajorFormat(path) | Subtype(format);
  if (!sf_format_check(&info)) {
    delete mFile;
    throw UsageError(std::string(FormatName(format)) + " samples at " + std::to_string(info.samplerate) +
                     " Hz cannot be written to " + path);
  }
  const int fd = CreateTemporary(path, mTemporary);
  if (fd < 0) {
    const std::string why = std::strerror(errno);
    delete mFile;
    throw IoError("cannot write " + path + ": " + why);
  }
  mFile->sndfile = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
  if (!mFile->sndfile) {
    const std::string why = sf_strerror(nullptr);
    ::close(fd);
    ::unlink(mTemporary.c_str());
    delete mFile;
    throw IoError("cannot write " + path + ": " + why);
  }
  // Integer samples are clipped at full scale rather than wrapped. No PEAK chunk: it carries
  // the time of writing, and the same run should give the same file.
  if (format != SampleFormat::kFloat) sf_command(mFile->sndfile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  sf_command(mFile->sndfile, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
}

AudioFileWriter::~AudioFileWriter() {
  if (mFile->sndfile) {
    sf_close(mFile->sndfile);
    ::unlink(mTemporary.c_str());
  }
  delete mFile;
}

void AudioFileWriter::Write(const float* left, const float* right, size_t frames) {
  for (size_t done = 0; done < frames;) {
    const size_t n = std::min(frames - done, size_t(kChunkFrames));
    mChunk.resize(2 * n);
    for (size_t i = 0; i < n; ++i) {
      mChunk[2 * i] = left[done + i];
      mChunk[2 * i + 1] = right[done + i];
    }
    if (sf_writef_float(mFile->sndfile, mChunk.data(), sf_count_t(n)) != sf_count_t(n))
      throw IoError("cannot write " + mPath + ": " + sf_strerror(mFile->sndfile));
    done += n;
  }
}

void AudioFileWriter::Commit() {
  const int closed = sf_close(mFile->sndfile);
  mFile->sndfile = nullptr;
  if (closed != 0) {
    ::unlink(mTemporary.c_str());
    throw IoError("cannot write " + mPath + ": the file could not be completed");
  }
  if (::rename(mTemporary.c_str(), mPath.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(mTemporary.c_str());
    throw IoError("cannot write " + mPath + ": " + why);
  }
}

void WriteAudioFile(const std::string& path, const StereoAudio& audio, SampleFormat format) {
  AudioFileWriter writer(path, audio.sampleRate, format);
  writer.Write(audio.left.data(), audio.right.data(), audio.Frames());
  writer.Commit();
}
