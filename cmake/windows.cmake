# What every Windows build of the tree needs (included by the top-level
# CMakeLists.txt when building for Windows), and ovf_windows_plugin, which
# turns a library target into a plug-in DLL that runs on a bare Windows.

# mingw-w64's GCC keeps the stack 16-byte aligned on Windows and does not
# realign it for 32-byte AVX spills (GCC bug 54412): an aligned vmovaps to a
# spill slot faults. The assembler writes every aligned vector move as its
# unaligned form, which is as fast on aligned data and computes the same.
add_compile_options(-Wa,-muse-unaligned-vector-move)

# A Windows machine has no libgcc, libstdc++ or winpthread DLL: every program
# and DLL of this build carries its own copy of the compiler runtime, and
# imports only system DLLs. -static also takes the static winpthread.
add_link_options(-static -static-libgcc -static-libstdc++)

# The system DLLs a plug-in may import: the C runtime every Windows has
# (msvcrt), KERNEL32, and USER32/GDI32 for the editor window.
set(OVF_WINDOWS_SYSTEM_DLLS KERNEL32.dll msvcrt.dll USER32.dll GDI32.dll)

set(OVF_CHECK_WINDOWS_DLL ${CMAKE_CURRENT_LIST_DIR}/../tools/check-windows-dll.sh)
get_filename_component(OVF_CHECK_WINDOWS_DLL ${OVF_CHECK_WINDOWS_DLL} ABSOLUTE)
if(NOT CMAKE_OBJDUMP)
  find_program(CMAKE_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
endif()

# ovf_windows_plugin(<target> EXPORTS <symbol>... [ALLOW_IMPORTS <dll>...])
#
# For a SHARED or MODULE library target: no "lib" prefix, exactly the listed
# symbols exported (through a generated .def file, so the sources need no
# dllexport; the entry points only need C linkage), and after each link a
# check that the DLL exports exactly those symbols and imports nothing but
# the system DLLs above (and ALLOW_IMPORTS). Set OUTPUT_NAME, SUFFIX and the
# output directory on the target as the format wants.
function(ovf_windows_plugin target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXPORTS;ALLOW_IMPORTS")
  if(NOT arg_EXPORTS)
    message(FATAL_ERROR "ovf_windows_plugin(${target}): name the exported symbols (EXPORTS ...)")
  endif()
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "SHARED_LIBRARY" AND NOT type STREQUAL "MODULE_LIBRARY")
    message(FATAL_ERROR "ovf_windows_plugin(${target}): a SHARED or MODULE library is needed, not ${type}")
  endif()

  set(def_file ${CMAKE_CURRENT_BINARY_DIR}/${target}-exports.def)
  list(JOIN arg_EXPORTS "\n  " def_lines)
  file(GENERATE OUTPUT ${def_file} CONTENT "EXPORTS\n  ${def_lines}\n")
  set_target_properties(${target} PROPERTIES PREFIX "" LINK_DEPENDS ${def_file})
  target_link_options(${target} PRIVATE ${def_file})

  set(imports ${OVF_WINDOWS_SYSTEM_DLLS} ${arg_ALLOW_IMPORTS})
  list(JOIN arg_EXPORTS "," exports_arg)
  list(JOIN imports "," imports_arg)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env OBJDUMP=${CMAKE_OBJDUMP}
            ${OVF_CHECK_WINDOWS_DLL} $<TARGET_FILE:${target}> --exports ${exports_arg} --imports ${imports_arg}
    COMMENT "Checking the exports and imports of $<TARGET_FILE_NAME:${target}>"
    VERBATIM)
endfunction()
