# icu_slim_data(TARGET ITEMS item ...)
# Builds a static library TARGET that defines ICU's common-data entry point
# with only ITEMS (names as `icupkg -l` lists them) taken from the data that
# Debian's libicu-dev installs in libicudata.a. Linked after libicuuc.a in
# place of libicudata.a, it keeps the executable free of the ~30 MB of data
# the service never reads. Needs ar, objcopy and ICU's icupkg and genccode.
function(icu_slim_data target)
  cmake_parse_arguments(S "" "" "ITEMS" ${ARGN})
  string(REGEX MATCH "^[0-9]+" icu_major "${ICU_VERSION}")
  if(NOT icu_major)
    message(FATAL_ERROR "cannot tell ICU's major version from '${ICU_VERSION}'")
  endif()
  find_library(ORVANTA_ICUDATA_ARCHIVE NAMES libicudata.a REQUIRED)
  find_program(ORVANTA_ICUPKG icupkg PATHS /usr/sbin REQUIRED)
  find_program(ORVANTA_GENCCODE genccode PATHS /usr/sbin REQUIRED)
  find_program(ORVANTA_OBJCOPY NAMES objcopy ${CMAKE_OBJCOPY} REQUIRED)
  find_program(ORVANTA_AR NAMES ar ${CMAKE_AR} REQUIRED)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(source ${work}/icudt${icu_major}_dat.c)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND}
      -DARCHIVE=${ORVANTA_ICUDATA_ARCHIVE} -DICUPKG=${ORVANTA_ICUPKG}
      -DGENCCODE=${ORVANTA_GENCCODE} -DOBJCOPY=${ORVANTA_OBJCOPY} -DAR=${ORVANTA_AR}
      -DMAJOR=${icu_major} -DWORK=${work} "-DITEMS=${S_ITEMS}"
      -P ${CMAKE_SOURCE_DIR}/cmake/make_icu_data.cmake
    DEPENDS ${ORVANTA_ICUDATA_ARCHIVE} ${CMAKE_SOURCE_DIR}/cmake/make_icu_data.cmake
    COMMENT "Cutting ICU's data down to ${S_ITEMS}"
    VERBATIM)
  add_library(${target} STATIC ${source})
  target_include_directories(${target} PRIVATE ${ICU_INCLUDE_DIRS})
endfunction()
