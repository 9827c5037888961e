#pragma once
// Where the running program and its companions live.
#include <string>

// Absolute path of the running executable (from /proc/self/exe); empty when it cannot be read.
std::string ProgramPath();
// The directory holding the running executable, without a trailing '/'; empty when unknown.
std::string ProgramDirectory();
