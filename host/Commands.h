#pragma once
// The zazuzod sub-commands. Each takes the arguments after its own name and returns
// the exit status: 0 done, 1 a failed read or write, 2 bad usage.

int RunInfo(int argc, char** argv);
int RunProcess(int argc, char** argv);
int RunDemo(int argc, char** argv);
int RunEditor(int argc, char** argv);
