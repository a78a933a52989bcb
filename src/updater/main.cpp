#include <cstdio>

// Program updater entry. Swapping a staged release comes with its own module.
int main()
{
    std::fputs("vesk-program-updater: usage: --release-root <path> --target <win32|win64|linux> --wait-pid <pid>\n",
               stderr);
    return 1;
}
