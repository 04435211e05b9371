// Audio files through libsndfile: containers from the library's own list, the reader and
// the writer on an output target.
#include "AudioFile.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "HostSetup.h"
#include "Options.h"

namespace {

constexpr sf_count_t kChunkFrames = 65536;
// The largest stated size of a 32-bit header field; also its "not known".
constexpr uint64_t kMax32 = 0xFFFFFFFFull;
// The most frames a WAV stream of ours holds (stereo float, 8 bytes a frame, and its header).
constexpr uint64_t kWavStreamFrames = (kMax32 - 64) / 8;
// From this many bytes of data a stream's stated length is taken for a placeholder.
constexpr uint64_t kPlaceholderBytes = 0x7F000000;

// A library text in plain words: no "Error : " or "System error : " before it.
std::string Plain(std::string text) {
  for (const char* prefix : {"Internal error : ", "System error : ", "Error : "})
    if (text.rfind(prefix, 0) == 0) text = text.substr(std::strlen(prefix));
  while (!text.empty() && (text.back() == '.' || text.back() == '\n')) text.pop_back();
  return text;
}

struct Container {
  std::string type;  // extension or --type name
  int format;        // major, or major | samples where the name says the codec
  std::string name;
};

// Every output is stereo.
SF_INFO StereoInfo(int format, int rate) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = format;
  return info;
}

bool Check(int format, int rate) {
  SF_INFO info = StereoInfo(format, rate);
  return sf_format_check(&info) != 0;
}

// Whether the library opens the format for writing at all (some it lists but cannot encode,
// SD2 only by a name of its own): a trial as the writer opens, on a descriptor, in memory.
bool Opens(int format, int rate = 48000) {
  if (!Check(format, rate)) return false;
  const int fd = ::memfd_create("zazuzod-trial", MFD_CLOEXEC);
  if (fd < 0) return true;  // no trial: the open itself will tell
  SF_INFO info = StereoInfo(format, rate);
  SNDFILE* f = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
  if (f) sf_close(f);
  ::close(fd);
  return f != nullptr;
}

// The container's natural samples: float where it holds it, else the widest PCM, else the
// first codec of the library's list it opens with.
int DefaultSamples(int major, int rate = 48000) {
  for (int s : {SF_FORMAT_FLOAT, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16})
    if (Check(major | s, rate)) return s;
  int count = 0;
  sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE_COUNT, &count, sizeof count);
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO f{};
    f.format = i;
    if (sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE, &f, sizeof f) == 0 && Opens(major | f.format, rate))
      return f.format;
  }
  return 0;
}

// Whether a stereo file of the container opens for writing at some common rate: some kinds
// hold only mono, and SD2 needs a file name of its own.
bool HoldsStereo(int major) {
  for (int rate : {48000, 44100, 8000})
    if (const int subtype = DefaultSamples(major, rate); subtype && Opens(major | subtype, rate)) return true;
  return false;
}

// What libsndfile writes, from its own list, where it holds a stereo file; the first entry of
// an extension wins. The few common names the list does not carry (the codecs of Ogg and
// MPEG) come from its subtypes.
const std::vector<Container>& Containers() {
  static const std::vector<Container> list = [] {
    std::vector<Container> out;
    auto add = [&out](const std::string& type, int format, const std::string& name) {
      for (const Container& c : out)
        if (c.type == type) return;
      if ((format & SF_FORMAT_SUBMASK) && !Check(format, 48000)) return;
      out.push_back({type, format, name});
    };
    int majors = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &majors, sizeof majors);
    for (int i = 0; i < majors; ++i) {
      SF_FORMAT_INFO f{};
      f.format = i;
      if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &f, sizeof f) != 0 || !f.extension ||
          !HoldsStereo(f.format))
        continue;
      add(Lower(f.extension), f.format, f.name ? f.name : f.extension);
    }
    add("aif", SF_FORMAT_AIFF, "AIFF");
    add("ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis");
    add("opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, "Ogg Opus");
    add("mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "MPEG Layer III");
    return out;
  }();
  return list;
}

int SampleBits(SampleFormat f) {
  switch (f) {
    case SampleFormat::kPcm16:
      return SF_FORMAT_PCM_16;
    case SampleFormat::kPcm24:
      return SF_FORMAT_PCM_24;
    case SampleFormat::kFloat:
    default:
      return SF_FORMAT_FLOAT;
  }
}

const char* SampleName(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_16:
      return "pcm16";
    case SF_FORMAT_PCM_24:
      return "pcm24";
    case SF_FORMAT_FLOAT:
      return "float";
    default:
      return "these";
  }
}

// Bits of an integer sample; 0 for float and the codecs.
int IntegerBits(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      return 8;
    case SF_FORMAT_PCM_16:
      return 16;
    case SF_FORMAT_PCM_24:
      return 24;
    case SF_FORMAT_PCM_32:
      return 32;
    default:
      return 0;
  }
}

// A float sample as the library's 32-bit integer for `bits`-bit output: the nearest step
// (a tie goes to the even step), at or past full scale the largest step of its sign, NaN
// silence. The library only drops the low bits, which is exact here.
int32_t IntegerSample(float v, int bits) {
  if (std::isnan(v)) return 0;
  const double scale = std::ldexp(1.0, bits - 1);
  const double step = std::clamp(std::nearbyint(double(v) * scale), -scale, scale - 1.0);
  return int32_t(step * std::ldexp(1.0, 32 - bits));
}

// Bytes per sample of the plain encodings: for a header's stated data size, and for the
// layouts written here.
int SampleBytes(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      return 1;
    case SF_FORMAT_PCM_16:
      return 2;
    case SF_FORMAT_PCM_24:
      return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
      return 4;
    case SF_FORMAT_DOUBLE:
      return 8;
    default:
      return 0;
  }
}

// Reads a regular file's header where it stands, for what the library does not say.
class HeaderBytes {
 public:
  explicit HeaderBytes(int fd) : mFd(fd) {}
  // `size` bytes at `at` as a number (big- or little-endian); false past the end.
  bool Number(uint64_t at, int size, bool big, uint64_t& v) const {
    unsigned char b[8];
    if (::pread(mFd, b, size_t(size), off_t(at)) != size) return false;
    v = 0;
    for (int i = 0; i < size; ++i) v = v << 8 | b[big ? i : size - 1 - i];
    return true;
  }
  bool Is(uint64_t at, const char* id) const {
    char b[4];
    return ::pread(mFd, b, 4, off_t(at)) == 4 && std::memcmp(b, id, 4) == 0;
  }
  // The body of the first chunk `id` among chunks of a 4-byte name and a `sizeBytes` size
  // from `at`, each padded to `align`; its size in `size`. A chunk's size counts `header`
  // bytes of its own head (W64's counts all 24). Returns 0 when there is none.
  uint64_t Chunk(uint64_t at, const char* id, int nameBytes, int sizeBytes, bool big, uint64_t align,
                 uint64_t header, uint64_t& size) const {
    for (int hop = 0; hop < 1000; ++hop) {
      uint64_t chunk = 0;
      if (!Number(at + uint64_t(nameBytes), sizeBytes, big, chunk)) return 0;
      const uint64_t head = uint64_t(nameBytes + sizeBytes);
      if (Is(at, id)) {
        size = chunk >= header ? chunk - header : 0;
        return at + head;
      }
      if (chunk < header || chunk > (uint64_t(1) << 62)) return 0;
      at += (head - header + chunk + align - 1) / align * align;
    }
    return 0;
  }

 private:
  int mFd;
};

// The frames a regular file's header states, where the library cuts that to the file
// without a word (WAV, RF64, W64, AU) or keeps its own count (AIFF's frame count); -1 when
// the header states none or the samples have no fixed size.
int64_t StatedFrames(int fd, const SF_INFO& info) {
  const int bytes = SampleBytes(info.format & SF_FORMAT_SUBMASK);
  if (bytes == 0 || info.channels <= 0) return -1;
  const uint64_t align = uint64_t(bytes) * uint64_t(info.channels);
  const HeaderBytes h(fd);
  uint64_t size = 0;
  auto frames = [&](uint64_t dataBytes) { return dataBytes == kMax32 ? -1 : int64_t(dataBytes / align); };
  switch (info.format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
      return h.Chunk(12, "data", 4, 4, false, 2, 0, size) ? frames(size) : -1;
    case SF_FORMAT_RF64:  // the sizes in the ds64 chunk that follows "RF64....WAVE"
      return h.Is(12, "ds64") && h.Number(28, 8, false, size) ? int64_t(size / align) : -1;
    case SF_FORMAT_W64:  // 16-byte names (the first four spell them) and 64-bit sizes
      return h.Chunk(40, "data", 16, 8, false, 8, 24, size) ? int64_t(size / align) : -1;
    case SF_FORMAT_AIFF: {
      const uint64_t comm = h.Chunk(12, "COMM", 4, 4, true, 2, 0, size);
      return comm && h.Number(comm + 2, 4, true, size) ? int64_t(size) : -1;
    }
    case SF_FORMAT_AU:
      return h.Number(8, 4, h.Is(0, ".snd"), size) ? frames(size) : -1;
    default:
      return -1;
  }
}

// A WAV or RF64 header of our own, sized for `frames` (-1: not known). Float samples get
// the format chunk's extension size (cbSize, 0), as the format asks of every non-PCM one and
// as sox writes it; the library leaves it out, and sox warns of that.
std::string WavHeader(int subtype, int rate, int64_t frames, bool rf64) {
  const bool isFloat = subtype == SF_FORMAT_FLOAT;
  const auto bytes = uint32_t(SampleBytes(subtype));
  const uint32_t align = 2 * bytes;
  const uint64_t data = frames < 0 ? kMax32 : uint64_t(frames) * align;
  const uint32_t fmtSize = isFloat ? 18 : 16;
  const uint64_t riff = 4 + (rf64 ? 36 : 0) + 8 + fmtSize + (isFloat ? 12 : 0) + 8 + data;
  std::string h;
  auto put = [&h](uint64_t v, int size) {
    for (int i = 0; i < size; ++i) h += char((v >> (8 * i)) & 0xFF);
  };
  auto u32 = [&put](uint64_t v) { put(std::min(v, kMax32), 4); };
  h += rf64 ? "RF64" : "RIFF";
  u32(rf64 || frames < 0 ? kMax32 : riff);
  h += "WAVE";
  if (rf64) {
    h += "ds64";
    u32(28);
    put(riff, 8);
    put(data, 8);
    put(uint64_t(std::max<int64_t>(frames, 0)), 8);
    u32(0);  // no table
  }
  h += "fmt ";
  u32(fmtSize);
  put(isFloat ? 3 : 1, 2);
  put(2, 2);
  u32(uint32_t(rate));
  u32(uint64_t(uint32_t(rate)) * align);
  put(align, 2);
  put(bytes * 8, 2);
  if (isFloat) {
    put(0, 2);
    h += "fact";
    u32(4);
    u32(frames < 0 ? kMax32 : uint64_t(frames));
  }
  h += "data";
  u32(rf64 ? kMax32 : data);
  return h;
}

// The library's own answer to whether it streams a format: an open on a pipe of our own.
// The header it may write there is small and goes nowhere.
std::string StreamRefusal(int format, int rate) {
  // It opens FLAC on a pipe, but at the end writes the header's sizes after the last frame,
  // where a reader takes them for damage.
  if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC) return "a FLAC stream would end in a misplaced header";
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return "";
  SF_INFO info = StereoInfo(format, rate);
  SNDFILE* probe = sf_open_fd(ends[1], SFM_WRITE, &info, SF_FALSE);
  const std::string why = probe ? "" : Plain(sf_strerror(nullptr));
  if (probe) sf_close(probe);
  ::close(ends[0]);
  ::close(ends[1]);
  return why;
}

// A stream is checked before it is opened: a FIFO would first wait for its reader. WAV is
// streamed here, with a header of its own.
void CheckStreamable(const std::string& name, int format, int rate) {
  if (!OutputTarget::IsDirect(name) || (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV) return;
  const std::string why = StreamRefusal(format, rate);
  if (why.empty()) return;
  std::string can = "wav";
  for (const Container& c : Containers()) {
    const int major = c.format & SF_FORMAT_TYPEMASK;
    const int subtype = c.format & SF_FORMAT_SUBMASK ? c.format & SF_FORMAT_SUBMASK : DefaultSamples(major);
    if (major != SF_FORMAT_WAV && subtype && StreamRefusal(major | subtype, 48000).empty())
      can += ", " + c.type;
  }
  throw UsageError(name + " is a stream, and this kind of file cannot be written to one (" + why +
                   "); these can: " + can);
}

}  // namespace

void AddAudioOutputOptions(std::vector<Option>& list, AudioOutputOptions& o, const char* quietHelp) {
  list.push_back({"--type", "TYPE", "the kind of OUTPUT, as its extension would say (the extension)",
                  [&o](const std::string& v) { o.type = v; }});
  list.push_back({"--format", "float|pcm16|pcm24",
                  "output samples (float where the kind holds it, else its own)", [&o](const std::string& v) {
                    if (v == "float")
                      o.format = SampleFormat::kFloat;
                    else if (v == "pcm16")
                      o.format = SampleFormat::kPcm16;
                    else if (v == "pcm24")
                      o.format = SampleFormat::kPcm24;
                    else
                      throw UsageError("--format: '" + v + "' is not float, pcm16 or pcm24");
                    o.hasFormat = true;
                  }});
  list.push_back({"--quiet", nullptr, quietHelp, [&o](const std::string&) { o.quiet = true; }});
}

int ChooseOutputFormat(const std::string& name, const AudioOutputOptions& o, int rate) {
  return ChooseOutputFormat(name, o.type, o.hasFormat ? &o.format : nullptr, rate);
}

std::string WritableTypes() {
  std::string out;
  for (const Container& c : Containers()) out += (out.empty() ? "" : ", ") + c.type;
  return out;
}

int ChooseOutputFormat(const std::string& name, const std::string& type, const SampleFormat* samples,
                       int rate) {
  OutputTarget::CheckNotFolder(name);
  std::string key = type.empty() ? Extension(name) : Lower(type);
  // A device, a FIFO or standard output has no extension to go by: WAV, unless --type says.
  if (key.empty() && OutputTarget::IsDirect(name)) key = "wav";
  const auto c = std::find_if(Containers().begin(), Containers().end(),
                              [&](const Container& x) { return x.type == key; });
  if (c == Containers().end()) {
    const std::string what =
        type.empty() ? (key.empty() ? name + " has no extension to tell its kind"
                                    : "." + key + " is not a kind of audio file that can be written")
                     : "--type " + type + " is not a kind of audio file that can be written";
    throw UsageError(what + "; these work: " + WritableTypes() + (type.empty() ? " (or give --type)" : ""));
  }
  const int major = c->format & SF_FORMAT_TYPEMASK;
  int subtype = c->format & SF_FORMAT_SUBMASK;
  if (samples) {
    subtype = SampleBits(*samples);
    if (!Check(major | subtype, 48000) && !Check(major | subtype, 44100))
      throw UsageError(std::string(SampleName(subtype)) + " samples cannot be written to " + c->name + " (" +
                       name + "); leave out --format for its own");
  } else if (!subtype) {
    subtype = DefaultSamples(major);
  }
  if (!Check(major | subtype, rate)) {
    std::string works;
    for (int r : {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 192000})
      if (Check(major | subtype, r)) works += (works.empty() ? "" : ", ") + std::to_string(r);
    throw UsageError(c->name + " (" + name + ") cannot hold a rate of " + std::to_string(rate) + " Hz" +
                     (works.empty() ? "" : "; it takes " + works));
  }
  return major | subtype;
}

// ---- Reading ----

namespace {

// The length a stream's header states where it looks real: not a placeholder for "not
// known" (0xFFFFFFFF, sox's 0x7FFFF000 and 0x7F000000: about 2 GiB of data or more), and
// short enough for a WAV stream of the output; else -1.
int64_t StreamFrames(const SF_INFO& info) {
  const int bytes = SampleBytes(info.format & SF_FORMAT_SUBMASK);
  if (bytes == 0 || info.frames < 0 || info.frames > sf_count_t(kMax32)) return -1;
  if (uint64_t(info.frames) * uint64_t(bytes * info.channels) >= kPlaceholderBytes) return -1;
  return uint64_t(info.frames) <= kWavStreamFrames ? int64_t(info.frames) : -1;
}

// A regular file read through the library as it stands, but for an AU header's data size,
// which reads as "not stated" (all ones): the library then reads to the end of the file.
struct UnstatedAu {
  int fd = -1;
  sf_count_t length = 0;
  sf_count_t pos = 0;
  int error = 0;  // a failed read, which the library would take for the end
};

SF_VIRTUAL_IO UnstatedAuIo() {
  SF_VIRTUAL_IO io{};
  io.get_filelen = [](void* u) { return static_cast<UnstatedAu*>(u)->length; };
  io.seek = [](sf_count_t offset, int whence, void* u) {
    auto* f = static_cast<UnstatedAu*>(u);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : f->length;
    f->pos = std::max<sf_count_t>(0, base + offset);
    return f->pos;
  };
  io.read = [](void* p, sf_count_t n, void* u) -> sf_count_t {
    auto* f = static_cast<UnstatedAu*>(u);
    ssize_t got;
    do got = ::pread(f->fd, p, size_t(n), off_t(f->pos));
    while (got < 0 && errno == EINTR);
    if (got < 0) f->error = errno;
    if (got <= 0) return 0;
    for (sf_count_t at = std::max<sf_count_t>(f->pos, 8); at < std::min<sf_count_t>(f->pos + got, 12); ++at)
      static_cast<unsigned char*>(p)[at - f->pos] = 0xFF;
    f->pos += got;
    return got;
  };
  io.write = [](const void*, sf_count_t, void*) { return sf_count_t(0); };
  io.tell = [](void* u) { return static_cast<UnstatedAu*>(u)->pos; };
  return io;
}

}  // namespace

struct AudioFileReader::File {
  SNDFILE* sndfile = nullptr;
  int fd = -1;
  UnstatedAu au;
  ~File() {
    if (sndfile) sf_close(sndfile);
    if (fd > STDIN_FILENO) ::close(fd);
  }
};

AudioFileReader::AudioFileReader(const std::string& path) : mFile(new File), mPath(path) {
  if (path == "-") {
    // A standard input closed at start is held on a placeholder that reads nothing.
    if (StandardStreamHeld(STDIN_FILENO))
      throw IoError(std::string("cannot read standard input: ") + std::strerror(EBADF));
    mFile->fd = STDIN_FILENO;
    mPath = "standard input";
  } else {
    mFile->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (mFile->fd < 0) {
      const int e = errno;
      const std::string message = "cannot read " + path + ": " + std::strerror(e);
      if (e == ENOENT || e == ENOTDIR || e == ENAMETOOLONG || e == ELOOP) throw UsageError(message);
      throw IoError(message);
    }
  }
  struct stat st {};
  ::fstat(mFile->fd, &st);
  if (S_ISDIR(st.st_mode)) throw UsageError(path + " is a folder, not an audio file");
  const auto opened = [this](SNDFILE* f) {
    if (f) return f;
    const int code = sf_error(nullptr);
    const std::string why = Plain(sf_strerror(nullptr));
    if (code == SF_ERR_SYSTEM) throw IoError("cannot read " + mPath + ": " + why);
    throw UsageError(mPath + " is not an audio file that can be read: " + why);
  };
  SF_INFO info{};
  mFile->sndfile = opened(sf_open_fd(mFile->fd, SFM_READ, &info, SF_FALSE));
  const int64_t stated = S_ISREG(st.st_mode) ? StatedFrames(mFile->fd, info) : -1;
  // The library reads an AU file whose header states far more than it holds as empty.
  if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AU && info.frames == 0 && stated > 0) {
    sf_close(mFile->sndfile);
    mFile->sndfile = nullptr;
    mFile->au = {mFile->fd, sf_count_t(st.st_size), 0, 0};
    SF_VIRTUAL_IO io = UnstatedAuIo();
    info = {};
    mFile->sndfile = opened(sf_open_virtual(&io, SFM_READ, &info, &mFile->au));
  }
  if (info.channels > 2)
    throw UsageError(mPath + " has " + std::to_string(info.channels) +
                     " channels; only mono and stereo files can be processed");
  mSampleRate = info.samplerate;
  mChannels = info.channels;
  // A pipe's header cannot be checked against the file, and often holds no length.
  const bool known = S_ISREG(st.st_mode) && info.frames >= 0 && info.frames < (sf_count_t(1) << 62);
  mFrames = known ? int64_t(info.frames) : -1;
  if (known) mClaimed = stated;
  if (!S_ISREG(st.st_mode)) mClaimed = StreamFrames(info);
}

AudioFileReader::~AudioFileReader() = default;

size_t AudioFileReader::Read(float* left, float* right, size_t frames) {
  if (mEnded) return 0;
  size_t done = 0;
  bool ended = false;
  while (done < frames) {
    const size_t want = std::min(frames - done, size_t(kChunkFrames));
    mChunk.resize(want * size_t(mChannels));
    const sf_count_t got = sf_readf_float(mFile->sndfile, mChunk.data(), sf_count_t(want));
    const auto n = size_t(std::max<sf_count_t>(got, 0));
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
    if (n < want) {
      ended = true;
      break;
    }
  }
  // A decoder's word on damage ends the input where it stands; a failed read is the system's.
  std::string damage;
  if (mFile->au.error) throw IoError("cannot read " + mPath + ": " + std::strerror(mFile->au.error));
  if (const int code = sf_error(mFile->sndfile)) {
    if (code == SF_ERR_SYSTEM)
      throw IoError("cannot read " + mPath + ": " + Plain(sf_strerror(mFile->sndfile)));
    damage = " (" + Plain(sf_strerror(mFile->sndfile)) + ")";
    ended = true;
  }
  mRead += int64_t(done);
  mEnded = ended;
  const int64_t claimed = std::max(mFrames, mClaimed);
  if (ended && (mRead < claimed || !damage.empty()))
    Note("warning: " + mPath + " ends after " + std::to_string(mRead) + " frames" + damage +
         (mRead < claimed ? "; its header says " + std::to_string(claimed) : ""));
  return done;
}

StereoAudio ReadAudioFile(const std::string& path) {
  AudioFileReader reader(path);
  StereoAudio audio;
  audio.sampleRate = reader.SampleRate();
  for (size_t done = 0;;) {
    audio.left.resize(done + size_t(kChunkFrames));
    audio.right.resize(done + size_t(kChunkFrames));
    const size_t got = reader.Read(audio.left.data() + done, audio.right.data() + done, size_t(kChunkFrames));
    done += got;
    if (got == 0) {
      audio.left.resize(done);
      audio.right.resize(done);
      return audio;
    }
  }
}

// ---- Writing ----

struct AudioFileWriter::File {
  SNDFILE* sndfile = nullptr;
  ~File() {
    if (sndfile) sf_close(sndfile);
  }
};

AudioFileWriter::AudioFileWriter(const std::string& name, double sampleRate, int format, int64_t frames)
    : mFile(new File), mTarget((CheckStreamable(name, format, int(std::lround(sampleRate))), name)) {
  const int subtype = format & SF_FORMAT_SUBMASK;
  const int major = format & SF_FORMAT_TYPEMASK;
  mBits = IntegerBits(subtype);
  SF_INFO info = StereoInfo(format, int(std::lround(sampleRate)));
  // Written here rather than by the library: a WAV stream, which it cannot write, and float
  // WAV and RF64 files, whose format chunk it writes short.
  const bool isFloat = subtype == SF_FORMAT_FLOAT;
  if (mTarget.Direct() ? major == SF_FORMAT_WAV
                       : isFloat && (major == SF_FORMAT_WAV || major == SF_FORMAT_RF64)) {
    mOwn = major == SF_FORMAT_RF64 ? OwnLayout::kRf64 : OwnLayout::kWav;
    mSubtype = subtype;
    mRate = info.samplerate;
    if (mTarget.Direct()) {
      if (frames < 0)
        Note("warning: the length in the WAV header of " + mTarget.Name() +
             " will be wrong: the input's length is not known and a stream cannot be rewound to fix it");
      if (frames >= 0 && uint64_t(frames) > kWavStreamFrames)
        throw UsageError(mTarget.Name() +
                         ": the input is too long for a WAV stream (4 GiB at most); write a file");
      mDeclared = frames;
    }
    // A file's header is written again with what was written, at the end.
    const std::string header = WavHeader(subtype, mRate, frames, mOwn == OwnLayout::kRf64);
    mTarget.Write(header.data(), header.size());
    return;
  }
  mFile->sndfile = sf_open_fd(mTarget.LibraryFd(), SFM_WRITE, &info, SF_FALSE);
  if (!mFile->sndfile) {
    const int code = sf_error(nullptr);
    const std::string why = Plain(sf_strerror(nullptr));
    if (code == SF_ERR_SYSTEM) throw IoError("cannot write " + name + ": " + why);
    throw UsageError("cannot write " + name + ": " + why);
  }
  // No PEAK chunk: it carries the time of writing, and the same run should give the same file.
  sf_command(mFile->sndfile, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
}

AudioFileWriter::~AudioFileWriter() {
  if (mFile->sndfile) sf_close(mFile->sndfile);
  mFile->sndfile = nullptr;
}

// Little-endian samples of our own layouts: the float's bits, or the top bytes of the
// library's 32-bit integer.
void AudioFileWriter::WriteOwn(size_t samples) {
  const auto bytes = uint32_t(SampleBytes(mSubtype));
  mBytes.resize(samples * bytes);
  char* out = mBytes.data();
  for (size_t i = 0; i < samples; ++i) {
    const auto v = mBits ? uint32_t(mSteps[i]) : std::bit_cast<uint32_t>(mChunk[i]);
    for (uint32_t b = 4 - bytes; b < 4; ++b) *out++ = char((v >> (8 * b)) & 0xFF);
  }
  mTarget.Write(mBytes.data(), mBytes.size());
}

void AudioFileWriter::Write(const float* left, const float* right, size_t frames) {
  for (size_t done = 0; done < frames;) {
    const size_t n = std::min(frames - done, size_t(kChunkFrames));
    mChunk.resize(2 * n);
    for (size_t i = 0; i < n; ++i) {
      mChunk[2 * i] = left[done + i];
      mChunk[2 * i + 1] = right[done + i];
    }
    if (mBits) {
      // Rounded here: the library's own conversion truncates when it clips and scales by
      // 32767 when it does not.
      mSteps.resize(2 * n);
      for (size_t i = 0; i < 2 * n; ++i) {
        const float v = mChunk[i];
        if (!(std::fabs(v) <= 1.0f)) {
          ++mClipped;
          mPeak = std::max(mPeak, std::fabs(v));
        }
        mSteps[i] = IntegerSample(v, mBits);
      }
    }
    if (mOwn != OwnLayout::kNone) {
      WriteOwn(2 * n);
    } else {
      const bool written =
          (mBits ? sf_writef_int(mFile->sndfile, mSteps.data(), sf_count_t(n))
                 : sf_writef_float(mFile->sndfile, mChunk.data(), sf_count_t(n))) == sf_count_t(n);
      const std::string copy = mTarget.CopyError();
      if (!copy.empty()) throw IoError(copy);
      if (!written)
        throw IoError("cannot write " + mTarget.Name() + ": " + Plain(sf_strerror(mFile->sndfile)));
    }
    done += n;
    mWritten += int64_t(n);
  }
}

void AudioFileWriter::Commit() {
  if (mOwn != OwnLayout::kNone && !mTarget.Direct()) {
    const std::string header = WavHeader(mSubtype, mRate, mWritten, mOwn == OwnLayout::kRf64);
    if (::pwrite(mTarget.LibraryFd(), header.data(), header.size(), 0) != ssize_t(header.size()))
      throw IoError("cannot write " + mTarget.Name() + ": " + std::strerror(errno));
  }
  if (mFile->sndfile) {
    const int closed = sf_close(mFile->sndfile);
    mFile->sndfile = nullptr;
    if (closed != 0) {
      const std::string copy = mTarget.CopyError();
      throw IoError(!copy.empty() ? copy
                                  : "cannot write " + mTarget.Name() + ": the file could not be completed");
    }
  }
  mTarget.Commit();
  if (mDeclared >= 0 && mWritten != mDeclared)
    Note("warning: the WAV header of " + mTarget.Name() + " says " + std::to_string(mDeclared) + " frames; " +
         std::to_string(mWritten) + " were written");
}

std::string AudioFileWriter::ClipReport() const {
  if (mClipped == 0) return "";
  char peak[32];
  std::snprintf(peak, sizeof peak, "%+.1f", std::isfinite(mPeak) ? 20.0 * std::log10(double(mPeak)) : 999.9);
  return mTarget.Name() + ": clipped " + std::to_string(mClipped) + " samples (peak " + peak + " dBFS)";
}

void WriteAudioFile(const std::string& path, const StereoAudio& audio, SampleFormat format) {
  const int f = ChooseOutputFormat(path, "", &format, int(std::lround(audio.sampleRate)));
  AudioFileWriter writer(path, audio.sampleRate, f, int64_t(audio.Frames()));
  writer.Write(audio.left.data(), audio.right.data(), audio.Frames());
  writer.Commit();
}
