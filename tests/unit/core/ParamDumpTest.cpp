// The parameter dump: its 29 lines, the number format, and whole dumps only, also with
// several dumps at once.

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <sstream>
#include <thread>

#include "CoreTestSupport.h"

namespace {

using namespace testsupport;

void SetMembers(ZazuzodOrived& p) {
  p.f_lfo_amp = 0.5f;
  p.f_lfo_rate = 1.f;
  p.f_env_eff = 0.f;
  p.fModType = 0.1f;
  p.fdecimator_value = 1.f / 3;
  p.lfo_rate_mult_value = 0.0001f;
  p.filter_amount = 0.4f;
  p.fFilterQ = 0.00001f;
  p.fFilterType = 1.f / 3;
  p.Sensitivity = 1234567.f;
  p.button_sync = 1.f;
  p.glitch_value = -0.25f;
  p.button_glitch_dry_set = 0.f;
  p.button_glitch_wet_set = 1.f;
  p.dry_wet_mix_value = 100000.f;
  p.glitch_reverse_state = 0.f;
  p.fglitch_random_silence = 123456.7f;
  p.foffset = 0.001f;
  p.fglitch_offset_wet_value = 0.96875f;
  p.ffilter_type_random_value = 0.00666668f;
  p.lfo_type_value = 0.5f;
  p.volume_value = 0.36f;
  p.envelope = 2.5e-10f;
  p.fFilterFreq = -0.f;
  p.b0[0] = 0.0000005f;
  p.b1[0] = 1e20f;
  p.b2[0] = -3.75f;
  p.b3[0] = 999999.5f;
  p.b4[0] = 0.f;
  p.b4[1] = 7.f;  // the right channel is not dumped
}

const char* const kExpected =
    "ap -> f_lfo_amp =0.5;\n"
    "ap -> f_lfo_rate =1;\n"
    "ap -> f_env_eff =0;\n"
    "ap -> fModType =0.1;\n"
    "ap -> fdecimator_value =0.333333;\n"
    "ap -> lfo_rate_mult_value =0.0001;\n"
    "ap -> filter_amount =0.4;\n"
    "ap -> fFilterQ =1e-05;\n"
    "ap -> fFilterType =0.333333;\n"
    "ap -> Sensitivity =1.23457e+06;\n"
    "ap -> button_sync =1;\n"
    "ap -> glitch_value =-0.25;\n"
    "ap -> button_glitch_dry_set =0;\n"
    "ap -> button_glitch_wet_set =1;\n"
    "ap -> dry_wet_mix_value =100000;\n"
    "ap -> glitch_reverse_state =0;\n"
    "ap -> fglitch_random_silence =123457;\n"
    "ap -> foffset =0.001;\n"
    "ap -> fglitch_offset_wet_value =0.96875;\n"
    "ap -> ffilter_type_random_value =0.00666668;\n"
    "ap -> lfo_type_value =0.5;\n"
    "ap -> volume_value =0.36;\n"
    "envelope =2.5e-10;\n"
    "fFilterFreq =-0;\n"
    "b0[0] =5e-07;\n"
    "b1[0] =1e+20;\n"
    "b2[0] =-3.75;\n"
    "b3[0] =1e+06;\n"
    "b4[0] =0;\n";

TEST(ParamDump, TwentyNineLinesInTheStreamFormat) {
  ScratchWorkDir dir;
  auto unit = NewUnit();
  SetMembers(Plug(*unit));
  Plug(*unit).save_param_to_file();
  EXPECT_EQ(ReadFile(kDumpName), kExpected);
  // A shorter dump replaces a longer one completely; no temporary file is left.
  Plug(*unit).Sensitivity = 1.f;
  Plug(*unit).save_param_to_file();
  const std::string text = ReadFile(kDumpName);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 29);
  EXPECT_NE(text.find("ap -> Sensitivity =1;\n"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(ParamDump, RecallsAndRestoresWriteIt) {
  ScratchWorkDir dir;
  auto unit = NewUnit();
  EXPECT_NE(ReadFile(kDumpName).find("ap -> volume_value =0.36;\n"), std::string::npos);
  EXPECT_NE(ReadFile(kDumpName).find("ap -> fdecimator_value =0.001;\n"), std::string::npos);
  std::filesystem::remove(kDumpName);
  unit->setFullState(unit->fullState());
  EXPECT_TRUE(std::filesystem::exists(kDumpName));
}

TEST(ParamDump, ALinkAtTheNameIsReplacedNotWrittenThrough) {
  ScratchWorkDir dir;
  auto unit = NewUnit();
  {
    std::ofstream target("target.txt");
    target << "keep me";
  }
  std::filesystem::remove(kDumpName);
  std::filesystem::create_symlink("target.txt", kDumpName);
  Plug(*unit).save_param_to_file();
  EXPECT_EQ(ReadFile("target.txt"), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(kDumpName));
  const std::string text = ReadFile(kDumpName);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 29);
}

// Runs f in a child process as a user the scratch directory denies writing: as root the
// child first drops to "nobody" (root writes anywhere). The child's exit status, or 128 plus
// the signal that ended it; 100: the drop failed.
int AsUnprivilegedUser(const std::function<int()>& f) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(100);
    ::_exit(f());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void WriteFile(const char* path, const std::string& text, mode_t mode) {
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path, mode);
}

// The scratch directory, its files made: from now on only root may make a file in it.
void LockDirectory(const ScratchDir& dir) { ::chmod(dir.Path().c_str(), 0555); }

// A directory that takes no new file: an existing file at the name that the user may write
// is emptied and rewritten; nothing else is touched, and nothing waits.
TEST(ParamDump, ADirectoryThatTakesNoNewFile) {
  const std::string stale(5000, 'x');  // longer than a dump: a leftover tail would show
  using Plant = void (*)(const std::string& stale);
  const Plant none = [](const std::string&) {};
  const Plant writable = [](const std::string& s) { WriteFile(kDumpName, s, 0666); };
  const Plant readOnly = [](const std::string& s) { WriteFile(kDumpName, s, 0400); };
  const Plant link = [](const std::string&) { std::filesystem::create_symlink("target.txt", kDumpName); };
  const Plant pipe = [](const std::string&) { ::mkfifo(kDumpName, 0666), ::chmod(kDumpName, 0666); };
  struct Case {
    const char* what;
    Plant plant;
    bool held;         // another dump is writing the file meanwhile
    const char* dump;  // what the name reads afterwards; nullptr: no regular file there
  };
  const Case cases[] = {
      {"no file", none, false, nullptr},
      {"a writable file", writable, false, kExpected},
      {"a writable file another dump is writing", writable, true, "stale"},
      {"a read-only file", readOnly, false, "stale"},
      {"a link to a writable file", link, false, "keep me"},
      {"a pipe with no reader", pipe, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchWorkDir dir;
    auto unit = NewUnit();
    std::filesystem::remove(kDumpName);
    SetMembers(Plug(*unit));
    WriteFile("target.txt", "keep me", 0666);
    c.plant(stale);
    LockDirectory(dir);
    const int other = c.held ? ::open(kDumpName, O_RDONLY) : -1;  // held as a dump writing in place holds it
    if (c.held) {
      ASSERT_EQ(::flock(other, LOCK_EX), 0);
    }
    EXPECT_EQ(AsUnprivilegedUser([&] {
                if (::open("new", O_WRONLY | O_CREAT | O_EXCL, 0666) >= 0) return 1;  // the case is not made
                Plug(*unit).save_param_to_file();
                Plug(*unit).OnParamChange(kSave);
                return 0;
              }),
              0);
    if (c.held) ::close(other);
    EXPECT_EQ(ReadFile("target.txt"), "keep me");
    EXPECT_EQ(std::filesystem::is_symlink(kDumpName), c.plant == link);
    if (!c.dump) {
      EXPECT_FALSE(std::filesystem::is_regular_file(kDumpName));
    } else {
      const std::string text = ReadFile(kDumpName);
      EXPECT_EQ(text == stale ? "stale" : text, c.dump);
    }
  }
}

// In a directory the user may write, a file at the name that the user may not write is left
// as it is, as the plain "w" open the dump stands for would leave it; root may write it.
TEST(ParamDump, AFileTheUserMayNotWriteIsLeftAlone) {
  constexpr uid_t kNobody = 65534;
  const bool root = ::geteuid() == 0;
  const struct {
    const char* what;
    mode_t mode;
    bool asUser;  // run as an ordinary user (nobody, when the test runs as root)
    bool replaced;
  } cases[] = {
      {"a read-only file of the user's", 0444, true, false},
      {"a writable file of the user's", 0644, true, true},
      {"a read-only file, as root", 0444, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.asUser && !root) continue;
    ScratchWorkDir dir;
    auto unit = NewUnit();
    SetMembers(Plug(*unit));
    WriteFile(kDumpName, "stale", c.mode);
    if (root) {
      ASSERT_EQ(::chown(dir.Path().c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(::chown(kDumpName, kNobody, kNobody), 0);
    }
    const auto dump = [&] {
      Plug(*unit).save_param_to_file();
      return 0;
    };
    EXPECT_EQ(c.asUser ? AsUnprivilegedUser(dump) : dump(), 0);
    EXPECT_EQ(ReadFile(kDumpName), c.replaced ? kExpected : "stale");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "temporary files left";
  }
}

TEST(ParamDump, ConcurrentDumpsNeverInterleave) {
  ScratchWorkDir dir;
  auto unit = NewUnit();
  ZazuzodOrived& plug = Plug(*unit);
  plug.save_param_to_file();
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const std::string text = ReadFile(kDumpName);
      ++reads;
      if (std::count(text.begin(), text.end(), '\n') != 29 || text.rfind("ap -> f_lfo_amp =", 0) != 0 ||
          text.find("b4[0] =") == std::string::npos)
        ++torn;
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < 6; ++t)
    writers.emplace_back([&, t] {
      for (int k = 0; k < 300; ++k) {
        // Lines of varying length, so that a mixed file would show.
        plug.f_lfo_amp = float(t) * 1000.f + float(k) / 7.f;
        plug.save_param_to_file();
      }
    });
  for (auto& w : writers) w.join();
  stop = true;
  reader.join();
  EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "temporary files left";
}

}  // namespace
