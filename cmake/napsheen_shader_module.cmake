# How every shader module of this tree is compiled and linked: the library
# itself, and the kernels it is measured against, so that all of them pay the
# same for their host calls and round their stored values alike.

# The compile flags, also for code that compiles the shading source into a
# program of its own.
add_library(napsheen_shader_flags INTERFACE)
target_link_libraries(napsheen_shader_flags INTERFACE napsheen_shader_api napsheen_warnings napsheen_fuzz_coverage)
target_compile_options(napsheen_shader_flags INTERFACE
  -fno-exceptions -fno-rtti -fno-stack-protector
  # Products are not fused into additions: the stored 32-bit values stay as written.
  -ffp-contract=off
  # GCC 12's SLP vectorizer pairs the r and g sheen sums and drops the 32-bit
  # rounding between a sum's retro and horizon terms.
  $<$<CXX_COMPILER_ID:GNU>:-fno-tree-slp-vectorize>)

# napsheen_shader_module(TARGET SHARED|MODULE SOURCE...): a library that
# exports only what it marks for export, named TARGET.so (TARGET.dll on
# Windows) without a prefix. It names no library to load and leaves the host
# functions, pow and sqrt for the host process to provide.
function(napsheen_shader_module target kind)
  add_library(${target} ${kind} ${ARGN})
  target_link_libraries(${target} PRIVATE napsheen_shader_flags)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(NOT WIN32)
    set_target_properties(${target} PROPERTIES SUFFIX ".so")
  endif()
  if(NOT NAPSHEEN_SANITIZE)
    # No start files and no default libraries (no C++ runtime, no libm: the
    # loader finds pow and sqrt in the host); libgcc only for compiler helpers.
    target_link_options(${target} PRIVATE -nostdlib)
    target_link_libraries(${target} PRIVATE gcc)
  endif()
endfunction()
