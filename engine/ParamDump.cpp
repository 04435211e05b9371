// The parameter dump: 29 lines of engine values, written whenever the hook runs for "save".
//
// Each dump is formatted into a buffer on the stack, written to a file of its own in the
// current directory and renamed over the dump's name. So the file always holds one whole
// dump, dumps on several threads at once never mix or wait for each other (the render
// thread never blocks on a lock here), and a link planted at the name is replaced, never
// written through. Where the directory takes no new file, an existing regular file at the
// name is emptied and written in place instead; a link there is not followed, and a dump
// that finds another one writing the file leaves it to that one rather than wait. A file at
// the name that the user may not write is left as it is, as the plain "w" open this stands
// for would leave it.

#include "ParamDump.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "../ZazuzodOrived.h"

namespace {

constexpr const char* kDumpName = engine::kParamDumpName;

class Text {
 public:
  void Add(const char* s) {
    const size_t n = std::strlen(s);
    if (n >= size_t(kCapacity - mLength)) return;
    std::memcpy(mBuf + mLength, s, n);
    mLength += int(n);
    mBuf[mLength] = '\0';
  }
  // As a standard output stream prints a float by default: general notation with six
  // significant digits, in no locale but the "C" one.
  void Add(float v) {
    char num[64];
    const auto r = std::to_chars(num, num + sizeof num, double(v), std::chars_format::general, 6);
    *r.ptr = '\0';
    Add(num);
  }
  void Add(unsigned long v) {
    char num[32];
    const auto r = std::to_chars(num, num + sizeof num, v);
    *r.ptr = '\0';
    Add(num);
  }
  const char* Data() const { return mBuf; }  // zero-terminated
  int Length() const { return mLength; }

 private:
  static constexpr int kCapacity = 4096;
  char mBuf[kCapacity] = "";
  int mLength = 0;
};

bool WriteAll(int fd, const char* data, int length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, size_t(length));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= int(n);
  }
  return true;
}

// The existing file at the name, emptied and rewritten as fopen's mode "w" would, for a
// directory that takes no new file. Not through a link, only a regular file (nothing that
// could block the opening or the writing), and not while another dump holds it: the lock
// is only tried, never waited for. No file, or none that may be written: no dump, no report.
void WriteInPlace(const char* data, int length) {
  const int fd = ::open(kDumpName, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::ftruncate(fd, 0) == 0)
    WriteAll(fd, data, length);
  ::close(fd);  // also drops the lock
}

// A regular file at the name that the user may not write (a link there is replaced).
bool WriteProtected() {
  struct stat st;
  return ::lstat(kDumpName, &st) == 0 && S_ISREG(st.st_mode) &&
         ::faccessat(AT_FDCWD, kDumpName, W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

}  // namespace

void ZazuzodOrived::save_param_to_file() {
  if (WriteProtected()) return;
  Text dump;
  auto line = [&dump](const char* label, float value) {
    dump.Add(label);
    dump.Add(value);
    dump.Add(";\n");
  };
  line("ap -> f_lfo_amp =", f_lfo_amp);
  line("ap -> f_lfo_rate =", f_lfo_rate);
  line("ap -> f_env_eff =", f_env_eff);
  line("ap -> fModType =", fModType);
  line("ap -> fdecimator_value =", fdecimator_value);
  line("ap -> lfo_rate_mult_value =", lfo_rate_mult_value);
  line("ap -> filter_amount =", filter_amount);
  line("ap -> fFilterQ =", fFilterQ);
  line("ap -> fFilterType =", fFilterType);
  line("ap -> Sensitivity =", Sensitivity);
  line("ap -> button_sync =", button_sync);
  line("ap -> glitch_value =", glitch_value);
  line("ap -> button_glitch_dry_set =", button_glitch_dry_set);
  line("ap -> button_glitch_wet_set =", button_glitch_wet_set);
  line("ap -> dry_wet_mix_value =", dry_wet_mix_value);
  line("ap -> glitch_reverse_state =", glitch_reverse_state);
  line("ap -> fglitch_random_silence =", fglitch_random_silence);
  line("ap -> foffset =", foffset);
  line("ap -> fglitch_offset_wet_value =", fglitch_offset_wet_value);
  line("ap -> ffilter_type_random_value =", ffilter_type_random_value);
  line("ap -> lfo_type_value =", lfo_type_value);
  line("ap -> volume_value =", volume_value);
  line("envelope =", envelope);
  line("fFilterFreq =", fFilterFreq);
  line("b0[0] =", b0[0]);
  line("b1[0] =", b1[0]);
  line("b2[0] =", b2[0]);
  line("b3[0] =", b3[0]);
  line("b4[0] =", b4[0]);

  // A name no other dump, in this process or another, uses at the same time.
  static std::atomic<unsigned long> serial{0};
  Text partial;
  partial.Add(".");
  partial.Add(kDumpName);
  partial.Add(".");
  partial.Add((unsigned long)::getpid());
  partial.Add(".");
  partial.Add(serial.fetch_add(1, std::memory_order_relaxed));
  const char* name = partial.Data();

  const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    WriteInPlace(dump.Data(), dump.Length());
    return;
  }
  const bool written = WriteAll(fd, dump.Data(), dump.Length());
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(name, kDumpName) != 0) ::unlink(name);
}
