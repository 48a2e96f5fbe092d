# Native 32-bit Linux build of the fuzz targets with clang: the same data model as the DLLs
# (32-bit pointers and size_t), so a length check that wraps there wraps here too.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(HV_NATIVE_FUZZING ON)
