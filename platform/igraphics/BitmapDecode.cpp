// Bitmap files decoded by stb_image within bounds: the picture's size is read before it is
// decoded, decoding has a memory budget, and a JPEG is walked first for what the decoder
// would trip over.
#include "BitmapDecode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// stb_image grows its buffers with what a file says (compressed data chunk after chunk, a
// zlib stream past the picture's size): every allocation of one decoding is counted
// against a budget, and one that would pass it fails as an allocation failure does.
namespace iplug::igraphics::decodebudget {
namespace {
constexpr size_t kHeader = alignof(std::max_align_t);
thread_local size_t gLeft = SIZE_MAX;
thread_local bool gExceeded = false;

size_t& SizeOf(void* block) { return *static_cast<size_t*>(block); }

void* Allocate(size_t n) {
  if (n > gLeft || gLeft - n < kHeader) {
    gExceeded = true;
    return nullptr;
  }
  // Zeroed: a JPEG's scan may name a Huffman table its file never defined, and stb_image
  // then indexes with what that table's memory holds.
  void* block = std::calloc(1, n + kHeader);
  if (!block) return nullptr;
  SizeOf(block) = n;
  gLeft -= n + kHeader;
  return static_cast<unsigned char*>(block) + kHeader;
}

void Free(void* p) {
  if (!p) return;
  void* block = static_cast<unsigned char*>(p) - kHeader;
  gLeft += SizeOf(block) + kHeader;
  std::free(block);
}

void* Reallocate(void* p, size_t n) {
  if (!p) return Allocate(n);
  void* block = static_cast<unsigned char*>(p) - kHeader;
  const size_t old = SizeOf(block);
  if (n > old && n - old > gLeft) {
    gExceeded = true;
    return nullptr;
  }
  void* moved = std::realloc(block, n + kHeader);
  if (!moved) return nullptr;
  gLeft += old;
  gLeft -= n;
  SizeOf(moved) = n;
  return static_cast<unsigned char*>(moved) + kHeader;
}

// The budget of the decodings in its scope; whatever they allocate is freed inside it.
class Scope {
 public:
  explicit Scope(size_t bytes) : mSaved(gLeft) {
    gLeft = bytes;
    gExceeded = false;
  }
  ~Scope() { gLeft = mSaved; }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  size_t mSaved;
};
}  // namespace
}  // namespace iplug::igraphics::decodebudget

#define STBI_MALLOC(n) iplug::igraphics::decodebudget::Allocate(n)
#define STBI_REALLOC(p, n) iplug::igraphics::decodebudget::Reallocate(p, n)
#define STBI_FREE(p) iplug::igraphics::decodebudget::Free(p)

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace iplug::igraphics {

namespace {
// What decoding may allocate: stb_image takes up to 28 bytes a pixel (16-bit RGBA,
// interlaced) beside its tables (a JPEG's take 19 kB); more comes only from a file whose
// data says more than its picture holds.
constexpr size_t kDecodeTableBytes = size_t(1) << 20;
constexpr size_t kDecodeBytesPerPixel = 48;
// stb_image decodes a JPEG's picture again for every scan, however little data the scan
// holds: a small file of repeated scan headers takes minutes. Encoders write 1 to 4 scans,
// or about 10 for a progressive picture.
constexpr int kMaxJpegScans = 100;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The open file of a regular file, or null with the problem filled in. Opened without
// waiting, so that a FIFO put in the file's place cannot hold the editor up.
std::unique_ptr<std::FILE, FileCloser> OpenRegularFile(const std::string& path, const BitmapLimits& limits,
                                                       BitmapProblem& problem) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem = {"cannot be read", std::strerror(errno)};
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    problem = {"cannot be read", "not a regular file"};
    return nullptr;
  }
  if (int64_t(st.st_size) > limits.maxFileBytes) {
    ::close(fd);
    problem = {"is too large",
               std::to_string(st.st_size) + " bytes, more than " + std::to_string(limits.maxFileBytes)};
    return nullptr;
  }
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
  if (!file) {
    problem = {"cannot be read", std::strerror(errno)};
    ::close(fd);
  }
  return file;
}

// What stb_image would trip over in a JPEG, found by walking its marker segments before it
// is decoded: more scans than an encoder writes, a Huffman table of more codes than it has
// room for, or a scan that uses a Huffman table no earlier segment defined (its codes would
// be looked up in whatever that memory held).
// Empty when there is neither, or the file is no JPEG. The file is left at its start.
std::string JpegProblem(std::FILE* f) {
  const auto get = [f] { return std::getc(f); };
  const auto skip = [&](long n) {
    while (n-- > 0 && get() != EOF) {
    }
  };
  // Its first marker, after any fill bytes, as stb_image finds it.
  const auto soi = [&] {
    if (get() != 0xFF) return false;
    int m = get();
    while (m == 0xFF) m = get();
    return m == 0xD8;
  };
  std::string problem;
  if (soi()) {
    bool dcDefined[4] = {}, acDefined[4] = {}, progressive = false;
    int scans = 0;
    for (int c = get(); c != EOF && problem.empty(); c = get()) {
      if (c != 0xFF) continue;  // scan data
      int m = get();
      while (m == 0xFF) m = get();  // fill bytes
      // A stuffed zero, a restart marker, TEM or SOI stands alone; the end of the picture ends it.
      if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;
      if (m == 0xD9 || m == EOF) break;
      const int hi = get(), lo = get();
      if (hi == EOF || lo == EOF || (hi << 8 | lo) < 2) break;
      long left = (hi << 8 | lo) - 2;
      if (m == 0xC2) progressive = true;
      if (m == 0xC4) {
        // Huffman tables, read as stb_image reads them: a class and number, 16 counts and
        // the values, until the segment's length is used up or passed. More than 256 codes
        // would be written past the table.
        while (left > 0 && problem.empty()) {
          const int table = get();
          long codes = 0;
          for (int i = 0; i < 16; ++i) codes += std::max(get(), 0);
          if (codes > 256)
            problem = "a JPEG Huffman table of " + std::to_string(codes) + " codes, more than 256";
          if (table >= 0 && (table >> 4) < 2 && (table & 15) < 4)
            ((table >> 4) == 0 ? dcDefined : acDefined)[table & 15] = true;
          skip(codes);
          left -= 17 + codes;
        }
        left = 0;
      } else if (m == 0xDA) {
        if (++scans > kMaxJpegScans) {
          problem = "more than " + std::to_string(kMaxJpegScans) + " JPEG scans";
          break;
        }
        const int components = get();
        std::vector<int> tables;
        for (int i = 0; i < components && i < 4; ++i) get(), tables.push_back(get());
        const int spectralStart = get();
        get();  // the spectral selection's end
        const int approximation = get();
        left -= 1 + 2 * long(tables.size()) + 3;
        // A progressive picture's DC scans use only DC tables (refinements none), its AC scans AC tables.
        const bool usesDC = !progressive || (spectralStart == 0 && (approximation >> 4) == 0);
        const bool usesAC = !progressive || spectralStart != 0;
        // A number past 3, or the file's end, is the decoder's to refuse.
        const auto undefined = [](const bool* defined, int id) { return id >= 0 && id < 4 && !defined[id]; };
        for (int t : tables)
          if (t >= 0 &&
              ((usesDC && undefined(dcDefined, t >> 4)) || (usesAC && undefined(acDefined, t & 15))))
            problem = "a JPEG scan uses a Huffman table the file has not defined";
      }
      skip(left);
    }
  }
  std::rewind(f);
  return problem;
}
}  // namespace

void ImageFreer::operator()(unsigned char* p) const { stbi_image_free(p); }

DecodedBitmap DecodeBitmapFile(const std::string& path, const BitmapLimits& limits, BitmapProblem& problem) {
  auto file = OpenRegularFile(path, limits, problem);
  if (!file) return {};
  if (std::string jpeg = JpegProblem(file.get()); !jpeg.empty()) {
    problem.detail = std::move(jpeg);
    return {};
  }
  // The size first, from the same open file that is then decoded.
  int w = 0, h = 0, comp = 0;
  {
    decodebudget::Scope budget(kDecodeTableBytes);
    if (!stbi_info_from_file(file.get(), &w, &h, &comp)) return {};
  }
  const int64_t pixels = int64_t(w) * int64_t(h);
  if (pixels > limits.maxPixels) {
    problem = {"is too large", std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                                   std::to_string(limits.maxPixels) + " of the whole editor at scale 2"};
    return {};
  }
  const size_t budgetBytes = kDecodeTableBytes + size_t(pixels) * kDecodeBytesPerPixel;
  decodebudget::Scope budget(budgetBytes);
  int decodedW = 0, decodedH = 0;
  DecodedBitmap out;
  out.rgba.reset(stbi_load_from_file(file.get(), &decodedW, &decodedH, &comp, 4));
  if (!out.rgba) {
    if (decodebudget::gExceeded)
      problem = {"is too large", "decoding it takes more than " + std::to_string(budgetBytes) + " bytes"};
    return {};
  }
  // The file changed between the two reads: its size is not the one checked.
  if (decodedW != w || decodedH != h) return {};
  out.width = w;
  out.height = h;
  return out;
}

}  // namespace iplug::igraphics
