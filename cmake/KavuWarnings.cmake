# Warnings for every target of the project, as one INTERFACE target instead of global flags.
add_library(kavu_warnings INTERFACE)
add_library(kavu::warnings ALIAS kavu_warnings)
target_compile_options(kavu_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion>)
