# What an installation ships, by explicit target: test programs, stand-ins and benchmarks that
# share the build's bin folder never reach the install folder.
#
#   bin/      HvTavPluginIe8.dll, hvHMatch.dll, hvhmatch_config.exe
#   include/  hvHMatch.h
#   lib/      the matcher's import library and its .def
#
# Installed binaries carry no debug information (the build folder keeps it).
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")

# The plug-in is a COM server that is loaded, never linked against: no import library.
install(TARGETS HvTavPluginIe8 RUNTIME DESTINATION bin)
install(TARGETS hvHMatch RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(TARGETS hvhmatch_config RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/matcher/include/hvHMatch.h DESTINATION include)
install(FILES ${CMAKE_SOURCE_DIR}/matcher/frame/hvHMatch.def DESTINATION lib)
