# Installs the build into SCRATCH/prefix and runs the installed
# "vorevudoder list PROGRAM_FILE" from SCRATCH/work, a folder with no
# settings file and no language file: it must find the installed language
# files (no message about a language file on standard error) and print the
# same rows as the program in the build tree.
set(prefix ${SCRATCH}/prefix)
set(work ${SCRATCH}/work)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${work})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(installed ${prefix}/${BINDIR}/vorevudoder)
if(NOT EXISTS ${installed})
  message(FATAL_ERROR "no program at ${installed}")
endif()

function(list_rows program out_var)
  execute_process(COMMAND ${program} list ${PROGRAM_FILE}
    WORKING_DIRECTORY ${work}
    RESULT_VARIABLE result OUTPUT_VARIABLE rows ERROR_VARIABLE messages)
  if(NOT result EQUAL 0 OR NOT messages STREQUAL "")
    message(FATAL_ERROR "${program} list: exit ${result}, standard error:\n${messages}")
  endif()
  set(${out_var} "${rows}" PARENT_SCOPE)
endfunction()

list_rows(${installed} installed_rows)
list_rows(${BUILT_PROGRAM} built_rows)
if(NOT installed_rows STREQUAL built_rows)
  message(FATAL_ERROR "the installed program lists\n${installed_rows}\nthe built one\n${built_rows}")
endif()
if(EXISTS ${work}/vorevudoder.cfg)
  message(FATAL_ERROR "the command line left a settings file behind")
endif()
file(REMOVE_RECURSE ${SCRATCH})
