# The program as a static browser page, build/web/site/index.html with
# torvelin.js and torvelin.wasm beside it and the sample game in sample/.

add_executable(torvelin main_page.cpp page_program.cpp)
target_link_libraries(torvelin PRIVATE torvelin_program torvelin_vga torvelin_platform)
set_target_properties(torvelin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/site)
set(exported _main _malloc _free _torvelin_add_file _torvelin_add_picked_file _torvelin_add_directory _torvelin_remove_file _torvelin_settle_file _torvelin_key_down _torvelin_glyph_of _torvelin_offer_data _torvelin_explain _torvelin_run_ending _torvelin_path_role _torvelin_check_folder _torvelin_inner_game_folder _torvelin_log_tail_searched _torvelin_log_write_position)
list(JOIN exported "," exported)
target_link_options(torvelin PRIVATE
  # The run waits for keys in a loop; asyncify lets it give the browser its
  # turn in each wait and come back where it was.
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  # The page starts the run once the folder is in.
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=${exported}
  -sEXPORTED_RUNTIME_METHODS=callMain,ccall,stringToUTF8,lengthBytesUTF8,UTF8ToString
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
)

# The page's own files and the sample game beside the program.
add_subdirectory(page)
