// zazuzod: a command-line host that drives the plug-in as an AUv3 host would.

#include <cstdio>
#include <cstring>
#include <string>

#include "Commands.h"
#include "HostSetup.h"
#include "Options.h"
#include "OutputTarget.h"

namespace {
const char* kUsage =
    "usage: zazuzod COMMAND [OPTIONS]\n"
    "  info     the audio unit as a host sees it: component, parameters, presets, state\n"
    "  process  run an audio file through the plug-in\n"
    "  demo     a short demonstration\n"
    "  editor   draw the editor into a PNG picture\n"
    "'zazuzod COMMAND --help' gives a command's options; 'zazuzod --version' the version.\n"
    "exit status: 0 done; 2 the command line or an input file cannot be used as given;\n"
    "1 the system failed (reading, writing, permission, space); 128+N a signal N.\n";

// The plug-in's version, from its configuration record.
int PrintVersion() {
  // The number is packed: the major version above the low 16 bits, then one byte each for minor
  // and patch. 0x00010203 prints as 1.2.3.
  const uint32_t v = PluginVersion();
  PrintOut("zazuzod " + std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 0xFF) + "." +
           std::to_string(v & 0xFF) + "\n");
  // Flushed here, so that an IoError thrown by the write is still caught by main and ends in
  // status 1.
  FlushOut();
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  // First of all: a file opened later must never take the number of a closed standard stream.
  if (!HoldClosedStandardStreams()) return 1;
  InstallSignalHandlers();
  // With no command the usage text goes to stderr with status 2; asked for by --help, the same
  // text is normal output with status 0.
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* cmd = argv[1];
  try {
    if (!std::strcmp(cmd, "--help") || !std::strcmp(cmd, "-h") || !std::strcmp(cmd, "help")) {
      PrintOut(kUsage);
      FlushOut();
      return 0;
    }
    if (!std::strcmp(cmd, "--version")) return PrintVersion();
  } catch (const IoError& e) {
    Note(e.what());
    return 1;
  }
  const struct {
    const char* name;
    int (*run)(int, char**);
  } commands[] = {{"info", RunInfo}, {"process", RunProcess}, {"demo", RunDemo}, {"editor", RunEditor}};
  for (const auto& c : commands) {
    if (std::strcmp(cmd, c.name) != 0) continue;
    SetCommandName(std::string("zazuzod ") + c.name);
    try {
      // A command gets only its own arguments, without program and command name: for 'zazuzod
      // process a.wav' it sees argc 1 and argv[0] "a.wav". Its return value becomes the exit
      // status, while the two exception types map to the statuses the usage text promises.
      return c.run(argc - 2, argv + 2);
    } catch (const UsageError& e) {
      Note(e.what());
      return 2;
    } catch (const IoError& e) {
      Note(e.what());
      return 1;
    }
  }
  Note("unknown command '" + std::string(cmd) + "' (try 'zazuzod --help')");
  return 2;
}
