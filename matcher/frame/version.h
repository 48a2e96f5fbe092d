/* The matcher's version: the one place it is set. HVMC_getVersionInfo reports it, the
 * writer-version block of every template the library packs carries it, and so do the version
 * resources of hvHMatch.dll and hvhmatch_config.exe. Plain defines, so the resource compiler
 * reads this file too. */
#ifndef HVHMATCH_FRAME_VERSION_H
#define HVHMATCH_FRAME_VERSION_H

#define HVMC_VERSION_MAJOR 4
#define HVMC_VERSION_MINOR 2
#define HVMC_VERSION_SUB 0
#define HVMC_VERSION_BUILD 1135

#endif
