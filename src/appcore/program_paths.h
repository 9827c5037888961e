#pragma once
// Where the running program and its companions live.
#include <string>

// Absolute path of the running executable (from /proc/self/exe); empty when it cannot be read.
std::string ProgramPath();
// The program's path from the target of /proc/self/exe: an executable replaced while it runs (an
// upgrade) is named "PATH (deleted)" there, and PATH, when no file of the longer name exists, is the
// program to start and whose companions to find.
std::string ProgramPathFromLink(const std::string& Target);
// The directory holding the running executable, without a trailing '/'; empty when unknown.
std::string ProgramDirectory();
