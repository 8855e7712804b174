# Run as a script by icu_slim_data(): extracts ICU's full data package from
# the archive ARCHIVE, keeps the items ITEMS and writes the C source of a
# package that defines icudt<MAJOR>_dat in WORK.
set(package icudt${MAJOR}l)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/archive ${WORK}/items ${WORK}/slim)

function(run)
  execute_process(COMMAND ${ARGV} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
                  OUTPUT_QUIET ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGV} failed: ${error}")
  endif()
endfunction()

# The archive holds one object whose read-only data is the package itself.
run(${AR} x ${ARCHIVE} --output ${WORK}/archive)
file(GLOB objects ${WORK}/archive/*.o)
list(LENGTH objects count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one object in ${ARCHIVE}, found: ${objects}")
endif()
run(${OBJCOPY} -O binary --only-section=.rodata ${objects} ${WORK}/${package}.dat)

string(REPLACE ";" "\n" list "${ITEMS}")
file(WRITE ${WORK}/items.txt "${list}\n")
run(${ICUPKG} -x ${WORK}/items.txt -d ${WORK}/items ${WORK}/${package}.dat)
# The package's item names take their prefix from the output file's name;
# the C symbol takes its name from the input file's name given to genccode.
run(${ICUPKG} -s ${WORK}/items -a ${WORK}/items.txt new ${WORK}/slim/${package}.dat)
file(RENAME ${WORK}/slim/${package}.dat ${WORK}/slim/icudt${MAJOR}.dat)
run(${GENCCODE} -d ${WORK} ${WORK}/slim/icudt${MAJOR}.dat)
if(NOT EXISTS ${WORK}/icudt${MAJOR}_dat.c)
  message(FATAL_ERROR "genccode wrote no ${WORK}/icudt${MAJOR}_dat.c")
endif()
