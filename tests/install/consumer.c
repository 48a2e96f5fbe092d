/* A program of a matcher user, built from the installed header and import library only. */
#include <stdio.h>

#include <hvHMatch.h>

int main(void)
{
    HVMC_VersionInfo first = {0, 0, 0, 0};
    HVMC_VersionInfo legacy = {0, 0, 0, 0};
    if (HVMC_getVersionInfo(&first) != &first || MC_getVersionInfo(&legacy) != &legacy)
        return 1;
    printf("%d.%d.%d.%d %d.%d.%d.%d\n", (int)first.major, (int)first.minor, (int)first.reserved,
           (int)first.build, (int)legacy.major, (int)legacy.minor, (int)legacy.reserved, (int)legacy.build);
    return 0;
}
