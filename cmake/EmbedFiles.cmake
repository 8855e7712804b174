# embed_files(TARGET NAMESPACE ns [PARTS p.js ...] FILES a.html b.tsv ...)
# Builds a static library TARGET whose header <TARGET>.h declares, in namespace
# ns, one `std::string_view <name>()` per file, the file name with every
# character that is not a letter or digit turned into '_' (page_text.tsv ->
# page_text_tsv()). The bytes are embedded exactly; a changed file is
# re-embedded at the next build. With PARTS, a line "// @insert p.js" in a
# file (after any indentation) is replaced by the text of the part p.js, each
# of its lines indented as the marker; parts get no accessor of their own.
set(ORVANTA_EMBED_TOOL_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../tools/embed.cpp)
if(NOT TARGET orvanta_embed)
  add_executable(orvanta_embed ${ORVANTA_EMBED_TOOL_SOURCE})
endif()

function(embed_files target)
  cmake_parse_arguments(E "" "NAMESPACE" "FILES;PARTS" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
  set(header ${out_dir}/${target}.h)
  set(source ${out_dir}/${target}.cpp)
  set(abs_files)
  foreach(f ${E_FILES})
    get_filename_component(abs ${f} ABSOLUTE)
    list(APPEND abs_files ${abs})
  endforeach()
  set(part_args)
  set(abs_parts)
  foreach(f ${E_PARTS})
    get_filename_component(abs ${f} ABSOLUTE)
    list(APPEND part_args --part ${abs})
    list(APPEND abs_parts ${abs})
  endforeach()
  add_custom_command(
    OUTPUT ${header} ${source}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND orvanta_embed ${header} ${source} ${E_NAMESPACE} ${part_args} ${abs_files}
    DEPENDS orvanta_embed ${abs_files} ${abs_parts}
    COMMENT "Embedding files into ${target}"
    VERBATIM)
  add_library(${target} STATIC ${source} ${header})
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
