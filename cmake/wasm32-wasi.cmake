# Cross-compiling for WebAssembly (wasm32-wasi) with Debian's clang-16, lld-16, wasi-libc and
# the wasm32 builds of libc++ and libc++abi (scripts/setup.sh --web installs them). Use with
#   cmake -S . -B build/wasm -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake
# The top-level CMakeLists.txt then builds only the machine, the benchmark and the web host
# (cmake/web_module.cmake).
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# CMake 3.25 has no platform file for WASI: ours stands beside this file.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})

set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_AR llvm-ar-16 CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib-16 CACHE FILEPATH "")

# wasi-libc's headers and libraries stand in Debian's multiarch places; libc++'s wasm32
# headers under LLVM's own tree.
set(CMAKE_SYSROOT /usr)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    /usr/lib/llvm-16/include/wasm32-wasi/c++/v1 /usr/include/wasm32-wasi)
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES /usr/include/wasm32-wasi)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L/usr/lib/wasm32-wasi")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
