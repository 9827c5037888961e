#pragma once
// kvrun's main sequence: read the parameter file named by the one argument (a regular file; a FIFO or a
// device is refused as unreadable without waiting on it), change to its directory, rewrite the file,
// find and run the program with the parameters as its argument vector (never through a shell), write
// the result code, and wait for Enter. The messages go to standard output.
//
// The program runs in a process group of its own, which has the terminal's foreground for the run.
// When the terminal goes away (SIGHUP) or kvrun is asked to end (SIGTERM), kvrun sends that signal to
// the group, SIGKILL to what remains of it after a short grace, writes the signal's code (256 + N) and
// ends without the prompt.
//
// While kvrun runs it holds advisory locks on the parameter file: a flock, so that korvel can tell a
// runner still at work from one that has ended, whatever the terminal window does with its processes,
// and a record lock (fcntl) whose holder F_GETLK names, so that korvel can ask kvrun to end.
//
// Answers kvrun's own exit code, always 0.
int RunParameterFile(int Argc, char** Argv);
