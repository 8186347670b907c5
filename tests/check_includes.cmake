# Fails when an #include runs the wrong way between the tree's folders:
#   host/          includes nothing of shader/ (the host interface, the loader
#                  and the scene-language reader sit below the shader)
#   shader/binding includes nothing of the shading source beside it
#   preview/PART/  includes only the parts before it, in the order
#                  util, image | stage, material, render, command_line, server
#                  (image and stage are peers: neither includes the other)
# Usage: cmake -DSOURCE=<tree> -P tests/check_includes.cmake
cmake_minimum_required(VERSION 3.20)
set(problems "")

function(includes_of file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Each file under FOLDER that includes a header of HEADERS (names as written).
function(forbid folder headers why)
  file(GLOB_RECURSE files ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    includes_of(${file} names)
    foreach(name IN LISTS names)
      if(name IN_LIST headers)
        file(RELATIVE_PATH shown ${SOURCE} ${file})
        set(problems "${problems}\n  ${shown} includes ${name}: ${why}")
      endif()
    endforeach()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

file(GLOB shader_headers RELATIVE ${SOURCE}/shader ${SOURCE}/shader/*.h)
forbid(host "${shader_headers}" "host/ sits below the shader")
forbid(shader/binding "${shader_headers}" "the binding knows the host functions, not the shading source")

set(parts util image stage material render command_line server)
set(allowed_util "")
set(allowed_image util)
set(allowed_stage util)
set(allowed_material util stage)
set(allowed_render util image stage material)
set(allowed_command_line util image stage material render)
set(allowed_server util image stage material render command_line)
foreach(part IN LISTS parts)
  set(forbidden "")
  foreach(other IN LISTS parts)
    if(NOT other STREQUAL part AND NOT other IN_LIST allowed_${part})
      file(GLOB headers RELATIVE ${SOURCE}/preview ${SOURCE}/preview/${other}/*.h)
      list(APPEND forbidden ${headers})
    endif()
  endforeach()
  forbid(preview/${part} "${forbidden}" "preview/${part} uses only ${allowed_${part}}")
endforeach()

if(problems)
  message(FATAL_ERROR "includes that run the wrong way:${problems}")
endif()
message(STATUS "no include runs the wrong way")
