// PLACEHOLDER (core): zazuzod command dispatch.
#include <cstdio>
#include <cstring>
#include "Commands.h"
int main(int argc, char** argv) {
  if (argc < 2) { std::fprintf(stderr, "usage: zazuzod info|process|demo|editor ...\n"); return 2; }
  const char* cmd = argv[1];
  if (!std::strcmp(cmd, "info")) return RunInfo(argc - 2, argv + 2);
  if (!std::strcmp(cmd, "process")) return RunProcess(argc - 2, argv + 2);
  if (!std::strcmp(cmd, "demo")) return RunDemo(argc - 2, argv + 2);
  if (!std::strcmp(cmd, "editor")) return RunEditor(argc - 2, argv + 2);
  std::fprintf(stderr, "zazuzod: unknown command '%s'\n", cmd);
  return 2;
}
