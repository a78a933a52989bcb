#include "updater/UpdaterRun.h"

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    // A session of its own first: a Ctrl-C or hang-up of the terminal the old
    // game ran in, or a signal to the game's process group, must not stop a
    // swap half-way (the restarted game then runs in this session, without a
    // controlling terminal). Already leading a process group, the updater
    // cannot detach and goes on as it is.
    ::setsid();
    return ProgramUpdater::runUpdater(argc, argv, ProgramUpdater::systemProcessWatch(), stderr);
}
