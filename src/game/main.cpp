#include <cstdio>

// Program entry. The game's start-up hands over from here as it is built.
int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::puts("veskara: the game start-up is not built yet");
    return 0;
}
