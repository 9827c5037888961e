#pragma once
// kvrun's main sequence: read the parameter file named by the one argument, change to its directory,
// rewrite the file, find and run the program with the parameters as its argument vector (never
// through a shell), write the result code, and wait for Enter. The messages go to standard output.
//
// While kvrun runs it holds an advisory lock (flock) on the parameter file, so that korvel can tell a
// runner still at work from one that has ended, whatever the terminal window does with its processes.
//
// Answers kvrun's own exit code, always 0.
int RunParameterFile(int Argc, char** Argv);
