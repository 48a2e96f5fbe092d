# Running the Windows test programs under 32-bit Wine, in a prefix that belongs to this build.
set(HV_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix the tests run in")

set(HV_WINE_ENVIRONMENT
    "WINEPREFIX=set:${HV_WINEPREFIX}"
    "WINEARCH=set:win32"
    "WINEDEBUG=set:-all"
    "WINEDLLOVERRIDES=set:mscoree,mshtml="
    "DISPLAY=unset:")

# hv_add_wine_test(NAME <name> COMMAND <target or program> [args...] [FIXTURES <names>])
# A test that runs a Windows program under Wine, after the Wine session has started.
function(hv_add_wine_test)
    cmake_parse_arguments(T "" "NAME" "COMMAND;FIXTURES" ${ARGN})
    add_test(NAME ${T_NAME} COMMAND ${T_COMMAND} WORKING_DIRECTORY ${HV_OUTPUT_DIR})
    set_tests_properties(${T_NAME} PROPERTIES
        FIXTURES_REQUIRED "wine_session;${T_FIXTURES}"
        ENVIRONMENT_MODIFICATION "${HV_WINE_ENVIRONMENT}")
endfunction()

# hv_add_gtest(<target> <sources...> LIBS <libs...>): one GoogleTest program and its test.
function(hv_add_gtest name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;FIXTURES" ${ARGN})
    add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE hv_build_flags GTest::gtest_main GTest::gmock ${T_LIBS})
    hv_add_wine_test(NAME ${name} COMMAND ${name} FIXTURES ${T_FIXTURES})
endfunction()
