# Applies the patches given in PATCHES (;-separated) to the SDL source in the current
# directory, each once: a patch that reverses cleanly is already in. Without a `patch`
# program the source is built as it is, with a warning.
find_program(VX_PATCH patch)
if(NOT VX_PATCH)
  message(WARNING "SDL2: no patch program; building SDL without ${PATCHES}")
  return()
endif()
foreach(file ${PATCHES})
  execute_process(COMMAND ${VX_PATCH} -p1 -R --dry-run -s -f -i ${file}
                  RESULT_VARIABLE applied OUTPUT_QUIET ERROR_QUIET)
  if(applied EQUAL 0)
    continue()
  endif()
  execute_process(COMMAND ${VX_PATCH} -p1 -s -f -i ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "SDL2: ${file} does not apply to this SDL source")
  endif()
endforeach()
