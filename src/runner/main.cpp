// kvrun PARAMETER-FILE: runs the command a parameter file names and writes its result code back.
#include "runner/runner.h"

int main(int argc, char** argv) { return RunParameterFile(argc, argv); }
