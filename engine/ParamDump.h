#pragma once
// The parameter dump's file: every preset recall and state restore replaces it.

namespace engine {

// Relative, so that it lands in the current directory; the backslash is part of the name.
inline constexpr const char* kParamDumpName = "d:\\Vexlaoutput.txt";

}  // namespace engine
