# kavu_add_layer(NAME SOURCES files... [LINKS lower layers...])
#
# The library kavu_NAME (alias kavu::NAME) of the core layer in folder NAME. Its headers are
# included as "NAME/header.h" through an include root of its own that holds only that folder,
# and a layer sees only its own root and those of the layers it links. So an include of a
# layer above (or beside) it fails to compile: dependencies point down by construction.
function(kavu_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SOURCES;LINKS")
  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${name} SYMBOLIC)

  add_library(kavu_${name} STATIC ${layer_SOURCES})
  add_library(kavu::${name} ALIAS kavu_${name})
  target_include_directories(kavu_${name} PUBLIC ${root})
  target_link_libraries(kavu_${name} PUBLIC ${layer_LINKS} PRIVATE kavu::warnings)
  # Position-independent for the Python module, yet calls inside the core are not routed
  # through the symbol table: the core's functions are never replaced from outside.
  if(CMAKE_POSITION_INDEPENDENT_CODE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(kavu_${name} PRIVATE -fno-semantic-interposition)
  endif()
  # The record path runs through several layers (scanner, decoder, handlers, value decoders,
  # output line); in release builds link-time optimisation inlines it into one loop.
  if(kavu_ipo_supported)
    set_property(TARGET kavu_${name} PROPERTY INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
  endif()
endfunction()
