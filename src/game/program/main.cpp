/*
 * Passes the command line to runProgram, whose result becomes the exit code.
 */
#include "game/ProgramEntry.h"

int main(int argc, char** argv)
{
    return runProgram(argc, argv);
}
