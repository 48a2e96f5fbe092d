/* The plug-in's version: the one place it is set. The version resource carries it, and the
 * trace file header reads it back from there. Plain defines, so the resource compiler reads
 * this file too. */
#ifndef HVTAVPLUGINIE8_PLUGIN_VERSION_H
#define HVTAVPLUGINIE8_PLUGIN_VERSION_H

#define HVPLUGIN_VERSION_MAJOR 1
#define HVPLUGIN_VERSION_MINOR 0
#define HVPLUGIN_VERSION_SUB 0
#define HVPLUGIN_VERSION_BUILD 1

#endif
