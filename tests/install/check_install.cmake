# Checks an installed folder (made by install_tree.cmake):
# - it holds exactly the files an installation ships;
# - each shipped binary imports system libraries only and carries no debug information;
# - a C program built from the installed header and import library alone runs against the
#   installed DLL under Wine.
#   cmake -DPREFIX=<folder> -DWORK_DIR=<scratch folder> -DOBJDUMP=<objdump> -DC_COMPILER=<gcc>
#         -DWINE=<wine> -DSOURCE_DIR=<this folder> -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
foreach(required PREFIX WORK_DIR OBJDUMP C_COMPILER WINE SOURCE_DIR)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "${required} is not set")
    endif()
endforeach()

set(failures "")
macro(fail text)
    string(APPEND failures "\n  ${text}")
endmacro()

# --- exactly the shipped files ---
set(expected_entries
    bin
    bin/HvTavPluginIe8.dll
    bin/hvHMatch.dll
    bin/hvhmatch_config.exe
    include
    include/hvHMatch.h
    lib
    lib/hvHMatch.def
    lib/libhvHMatch.dll.a)
file(GLOB_RECURSE found RELATIVE "${PREFIX}" LIST_DIRECTORIES true "${PREFIX}/*")
list(SORT found)
set(missing ${expected_entries})
list(REMOVE_ITEM missing ${found})
set(extra ${found})
list(REMOVE_ITEM extra ${expected_entries})
foreach(entry IN LISTS missing)
    fail("not installed: ${entry}")
endforeach()
foreach(entry IN LISTS extra)
    fail("installed but not shipped: ${entry}")
endforeach()

# --- imports and debug information of each shipped binary ---
# Libraries that every Windows the two libraries run on has in its system folder.
set(system_libraries
    advapi32.dll comctl32.dll comdlg32.dll crypt32.dll gdi32.dll imm32.dll kernel32.dll
    msimg32.dll msvcrt.dll ole32.dll oleaut32.dll rpcrt4.dll shell32.dll shfolder.dll
    shlwapi.dll urlmon.dll user32.dll uxtheme.dll version.dll winmm.dll)
foreach(binary bin/HvTavPluginIe8.dll bin/hvHMatch.dll bin/hvhmatch_config.exe)
    if(NOT EXISTS "${PREFIX}/${binary}")
        continue()
    endif()
    execute_process(COMMAND "${OBJDUMP}" -p "${PREFIX}/${binary}"
                    OUTPUT_VARIABLE headers RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        fail("${binary}: objdump -p failed")
        continue()
    endif()
    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
    if(NOT imports)
        fail("${binary}: no imports found (objdump output not understood)")
    endif()
    foreach(line IN LISTS imports)
        string(REGEX REPLACE "^DLL Name: " "" library "${line}")
        string(STRIP "${library}" library)
        string(TOLOWER "${library}" library_lower)
        if(NOT library_lower IN_LIST system_libraries)
            fail("${binary} imports ${library}, which is not a system library")
        endif()
    endforeach()

    execute_process(COMMAND "${OBJDUMP}" -h "${PREFIX}/${binary}"
                    OUTPUT_VARIABLE sections RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT sections MATCHES "\\.text")
        fail("${binary}: objdump -h failed")
    elseif(sections MATCHES "\\.debug_")
        fail("${binary} carries debug sections")
    endif()
endforeach()

# --- a matcher user built from the installed files alone ---
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
    COMMAND "${C_COMPILER}" -std=c99 -Wall -Wextra -pedantic -Werror
            -I "${PREFIX}/include" "${SOURCE_DIR}/consumer.c" "${PREFIX}/lib/libhvHMatch.dll.a"
            -static -o "${WORK_DIR}/consumer.exe"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    fail("a C program does not build from the installed header and import library:\n${out}")
else()
    # The DLL as an application ships it: beside the program.
    file(COPY "${PREFIX}/bin/hvHMatch.dll" DESTINATION "${WORK_DIR}")
    execute_process(COMMAND "${WINE}" "${WORK_DIR}/consumer.exe"
                    WORKING_DIRECTORY "${WORK_DIR}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(STRIP "${out}" out)
    if(NOT status EQUAL 0 OR NOT out STREQUAL "4.2.0.1135 4.2.0.1135")
        fail("the program built against the installed files gave exit ${status} and \"${out}\" (expected \"4.2.0.1135 4.2.0.1135\") ${err}")
    endif()
endif()

if(failures)
    message(FATAL_ERROR "The installed folder ${PREFIX} is not what ships:${failures}")
endif()
message(STATUS "The installed folder ${PREFIX} holds what ships and nothing else")
