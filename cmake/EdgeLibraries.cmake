# How a room at the edge links its library: the static archives where the
# program is linked statically (and always for Windows and the browser), the
# shared libraries elsewhere; a program that links the rest as shared
# libraries (torvelin-vga on Linux, which sets TORVELIN_SHARED_PNG) takes the
# shared ones even where the other program is static.
# torvelin_link_edge_library(TARGET STATIC "a.a;b.a" SHARED "a.so;b.so")
function(torvelin_link_edge_library target)
  cmake_parse_arguments(link "" "" "STATIC;SHARED" ${ARGN})
  if(WIN32 OR EMSCRIPTEN)
    target_link_libraries(${target} PUBLIC ${link_STATIC})
  elseif(TORVELIN_LINK_STATIC)
    target_link_libraries(${target} PUBLIC
      "$<IF:$<BOOL:$<TARGET_PROPERTY:TORVELIN_SHARED_PNG>>,${link_SHARED},${link_STATIC}>")
  else()
    target_link_libraries(${target} PUBLIC ${link_SHARED})
  endif()
endfunction()
