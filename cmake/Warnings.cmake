# Warnings for our own targets only; third-party headers come in as system includes.
function(salvo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()

# A library made of every source under DIR (one idea per file, no list to keep by hand).
function(salvo_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  salvo_warnings(${name})
endfunction()
