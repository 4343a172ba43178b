# vexa_embed_files(target header_name file...): compiles each file into the
# target as a byte array named after the file (dots and dashes become "_",
# so vudaz/pictures/switch_up.png becomes switch_up_png) with its size in
# <name>_size; the generated header <header_name> declares them.
set(VEXA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake)

function(vexa_embed_files target header_name)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/embedded_${target})
  get_filename_component(base ${header_name} NAME_WE)
  set(source ${out_dir}/${base}.cpp)
  set(header ${out_dir}/${header_name})
  set(files)
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE)
    list(APPEND files ${abs})
  endforeach()
  string(REPLACE ";" "|" file_list "${files}")
  add_custom_command(
    OUTPUT ${source} ${header}
    COMMAND ${CMAKE_COMMAND} -DFILES=${file_list} -DSOURCE=${source} -DHEADER=${header}
            -DHEADER_NAME=${header_name} -P ${VEXA_EMBED_SCRIPT}
    DEPENDS ${files} ${VEXA_EMBED_SCRIPT}
    COMMENT "Embedding ${header_name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source} ${header})
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
