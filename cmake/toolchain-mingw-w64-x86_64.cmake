# Cross-builds the Windows x86-64 plug-ins with Debian's mingw-w64 compilers,
# the posix threads variant (std::thread and std::mutex through winpthreads).
#   cmake -S . -B build-windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64-x86_64.cmake
# tools/build-windows.sh does this, with the host-side tools built first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OVF_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OVF_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OVF_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${OVF_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${OVF_MINGW_TRIPLE}-objdump)

# Libraries and headers come from the cross sysroot only; programs (the
# build's own tools) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${OVF_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
