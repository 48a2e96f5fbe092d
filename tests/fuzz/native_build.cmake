# The native fuzzing build: every decoder of outside bytes, compiled from the DLLs' own sources
# with clang for 32-bit Linux under libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer.
# Configure with `cmake --preset fuzz`; tools/fuzz.sh builds, replays the corpora and runs
# campaigns. The Win32 calls these sources make go to a small native stand-in
# (tests/fuzz/native), never to a second copy of the logic.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

set(HV_OUTPUT_DIR ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${HV_OUTPUT_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(HV_THIRD_PARTY ${CMAKE_SOURCE_DIR}/third_party CACHE PATH "Folder that tools/setup.sh fills")
set(HV_FUZZ_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)

# Every object is instrumented (asserts kept) for coverage and both sanitizers; an undefined behaviour stops
# the run like a crash does.
set(HV_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
add_compile_options(-g -O1 -fno-omit-frame-pointer -msse2 -mfpmath=sse ${HV_SANITIZERS}
                    -fsanitize=fuzzer-no-link)
add_link_options(${HV_SANITIZERS})

# What the folders' own CMake files link: the shared flags and the Boost headers.
add_library(hv_build_flags INTERFACE)
target_compile_definitions(hv_build_flags INTERFACE
    UNICODE _UNICODE NOMINMAX STRICT WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0800)
target_compile_options(hv_build_flags INTERFACE
    -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
target_include_directories(hv_build_flags SYSTEM INTERFACE ${HV_FUZZ_DIR}/native/include)

add_library(hv_boost INTERFACE)
target_include_directories(hv_boost SYSTEM INTERFACE ${HV_THIRD_PARTY}/boost-include)

include(cmake/expat.cmake)

# The matcher's core needs no system calls: its own CMake file builds it (the DLL and the
# platform layer there are never built here).
add_subdirectory(matcher ${CMAKE_BINARY_DIR}/matcher EXCLUDE_FROM_ALL)

# The plug-in's sources, each library with what its decoders reach.
add_library(hv_fuzz_seam STATIC
    ${HV_FUZZ_DIR}/native/win32_seam.cpp
    ${HV_FUZZ_DIR}/native/settings_standin.cpp
    ${HV_FUZZ_DIR}/native/trace_sink.cpp)
target_include_directories(hv_fuzz_seam PUBLIC ${CMAKE_SOURCE_DIR} ${HV_FUZZ_DIR}/native)
target_link_libraries(hv_fuzz_seam PUBLIC hv_build_flags)

add_library(hv_fuzz_support STATIC
    support/text.cpp
    support/url.cpp
    support/paths.cpp
    support/files.cpp
    support/fileload_error.cpp
    support/folders.cpp
    support/folders_symbolic.cpp)
target_link_libraries(hv_fuzz_support PUBLIC hv_fuzz_seam)

add_library(hv_fuzz_manifest STATIC
    manifest/manifest.cpp
    manifest/form_lookup.cpp
    manifest/normalise.cpp
    manifest/marker_text.cpp
    manifest/matchspec.cpp
    manifest/keywords.cpp
    manifest/percent_coding.cpp
    manifest/xmlwriter.cpp
    manifest/xmlreader.cpp
    manifest/loading.cpp)
target_link_libraries(hv_fuzz_manifest PUBLIC hv_fuzz_support expat)

add_library(hv_fuzz_list_files STATIC include_extension/list_files.cpp)
target_link_libraries(hv_fuzz_list_files PUBLIC hv_fuzz_support)

add_library(hv_fuzz_quicklinks STATIC include_extension/quicklinks.cpp)
target_link_libraries(hv_fuzz_quicklinks PUBLIC hv_fuzz_list_files)

add_library(hv_fuzz_dontprompt STATIC
    include_extension/dontprompt_list.cpp
    support/scoped_lock.cpp
    ${HV_FUZZ_DIR}/native/agent_link_standin.cpp)
target_link_libraries(hv_fuzz_dontprompt PUBLIC hv_fuzz_list_files)

add_library(hv_fuzz_serialization STATIC
    serialization/running_ptr.cpp
    serialization/storage_entries.cpp
    serialization/in_mem_storage.cpp)
target_include_directories(hv_fuzz_serialization PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(hv_fuzz_serialization PUBLIC hv_boost hv_build_flags)

add_library(hv_fuzz_notices STATIC agent/fillin_data.cpp agent/notices.cpp)
target_link_libraries(hv_fuzz_notices PUBLIC hv_fuzz_serialization)

add_library(hv_fuzz_lookup_cache STATIC
    include_extension/lookup_cache.cpp
    agent/shared_section.cpp
    manifest/url_split.cpp
    ${HV_FUZZ_DIR}/native/object_security_standin.cpp)
target_link_libraries(hv_fuzz_lookup_cache PUBLIC hv_fuzz_support)

# The codec tests' item builder: seeds, and the enciphering of fuzzed plain items.
add_library(hv_fuzz_feature_builder STATIC tests/matcher/feature_builder.cpp)
target_include_directories(hv_fuzz_feature_builder PUBLIC ${CMAKE_SOURCE_DIR}/tests/matcher)
target_link_libraries(hv_fuzz_feature_builder PUBLIC hvmatch_core)

# One executable per target (tests/fuzz/targets/<name>.cpp), its seed corpus in
# tests/fuzz/corpus/<name>/.
set(HV_FUZZ_TARGETS)
function(hv_fuzz_target name)
    add_executable(fuzz_${name} ${HV_FUZZ_DIR}/targets/${name}.cpp)
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR} ${HV_FUZZ_DIR})
    target_link_libraries(fuzz_${name} PRIVATE ${ARGN} hv_build_flags)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set(HV_FUZZ_TARGETS ${HV_FUZZ_TARGETS} ${name} PARENT_SCOPE)
endfunction()

hv_fuzz_target(template_codec hv_fuzz_feature_builder hvmatch_keys_builtin)
hv_fuzz_target(prob_map_text hvmatch_core hvmatch_keys_builtin)
hv_fuzz_target(registry_records hvmatch_core hvmatch_keys_builtin)
hv_fuzz_target(manifest_reader hv_fuzz_manifest)
hv_fuzz_target(quicklink_file hv_fuzz_quicklinks)
hv_fuzz_target(named_storage hv_fuzz_serialization)
hv_fuzz_target(agent_notices hv_fuzz_notices)
hv_fuzz_target(lookup_cache hv_fuzz_lookup_cache)
hv_fuzz_target(dontprompt_list hv_fuzz_dontprompt)

# The list tools/fuzz.sh runs.
file(WRITE ${CMAKE_BINARY_DIR}/fuzz_targets.txt "")
foreach(name IN LISTS HV_FUZZ_TARGETS)
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz_targets.txt "${name}\n")
endforeach()

# Writes the seed corpora from the tests' own fixtures (tools/fuzz.sh seeds).
add_executable(fuzz_make_seeds ${HV_FUZZ_DIR}/seeds/make_seeds.cpp tests/manifest/sample_manifests.cpp
                               tests/standins/agent/lookup_cache_image.cpp tests/agent/sample_fillin.cpp)
target_include_directories(fuzz_make_seeds PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(fuzz_make_seeds PRIVATE hv_fuzz_feature_builder hvmatch_keys_builtin hv_fuzz_notices
                                              hv_build_flags)
target_link_options(fuzz_make_seeds PRIVATE -fsanitize=fuzzer-no-link)
