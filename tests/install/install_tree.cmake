# Installs the build into a fresh PREFIX, as `cmake --install <build> --prefix <folder>` does.
#   cmake -DBUILD_DIR=<build folder> -DPREFIX=<folder> -P install_tree.cmake
cmake_minimum_required(VERSION 3.25)
foreach(required BUILD_DIR PREFIX)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "${required} is not set")
    endif()
endforeach()

# Files of an earlier run would hide a file that is no longer installed, or one too many.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
