# The programs that a cross build runs while it builds (the asset generator,
# the embedder, ...; tools/CMakeLists.txt lists them) come from a native build
# of the same tree, made first:
#   cmake -S . -B build-host-tools -G Ninja -DOVF_HOST_TOOLS_ONLY=ON && ninja -C build-host-tools
# (tools/build-windows.sh does this). Any native build folder of the tree will do.
set(OVF_HOST_TOOLS_DIR "" CACHE PATH "A native build folder of this tree holding the build-time tools")
if(NOT EXISTS "${OVF_HOST_TOOLS_DIR}/ovf-host-tools.cmake")
  message(FATAL_ERROR "A cross build needs the build-time tools of a native build: set OVF_HOST_TOOLS_DIR "
    "to a native build folder of this tree (configured with -DOVF_HOST_TOOLS_ONLY=ON is enough, "
    "then built), or run tools/build-windows.sh.")
endif()
include(${OVF_HOST_TOOLS_DIR}/ovf-host-tools.cmake)
