#pragma once
// The zazuzod sub-commands. Each takes the arguments after its own name and returns its
// exit status (0 done); bad usage throws UsageError (status 2) and a failed read or write
// IoError (status 1), which main turns into a one-line message.

int RunInfo(int argc, char** argv);
int RunProcess(int argc, char** argv);
int RunDemo(int argc, char** argv);
int RunEditor(int argc, char** argv);
