// zazuzod: a command-line host that drives the plug-in as an AUv3 host would.

#include <cstdio>
#include <cstring>

#include "Commands.h"
#include "HostSetup.h"

namespace {
const char* kUsage =
    "usage: zazuzod COMMAND [OPTIONS]\n"
    "  info     the audio unit as a host sees it: component, parameters, presets, state\n"
    "  process  run an audio file through the plug-in\n"
    "  demo     a short demonstration\n"
    "  editor   draw the editor into a PNG picture\n"
    "'zazuzod COMMAND --help' gives a command's options.\n";
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* cmd = argv[1];
  if (!std::strcmp(cmd, "--help") || !std::strcmp(cmd, "-h") || !std::strcmp(cmd, "help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const struct {
    const char* name;
    int (*run)(int, char**);
  } commands[] = {{"info", RunInfo}, {"process", RunProcess}, {"demo", RunDemo}, {"editor", RunEditor}};
  for (const auto& c : commands) {
    if (std::strcmp(cmd, c.name) != 0) continue;
    try {
      return c.run(argc - 2, argv + 2);
    } catch (const UsageError& e) {
      std::fprintf(stderr, "zazuzod %s: %s\n", c.name, e.what());
      return 2;
    } catch (const IoError& e) {
      std::fprintf(stderr, "zazuzod %s: %s\n", c.name, e.what());
      return 1;
    }
  }
  std::fprintf(stderr, "zazuzod: unknown command '%s' (try 'zazuzod --help')\n", cmd);
  return 2;
}
