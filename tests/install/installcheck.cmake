# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into SCRATCH/prefix and runs the installed
# "vorevudoder list PROGRAM_FILE" from SCRATCH/work, a folder with no
# settings file and no language file: it must find the installed language
# files (no message about a language file on standard error) and print the
# same rows as the program in the build tree. Then it validates what the
# desktop and the package see: the desktop entry (desktop-file-validate),
# the program files' MIME type (xdg-mime), the AppStream metainfo
# (appstreamcli, without the network), the manual
# page (man's and mandoc's warnings), the icons and the bash completion, and
# checks that the manual page and the completion know every command and
# option that --help shows.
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

# The installed program finds its network ports' module: a network port
# that refuses the connection says so, not that the module is missing.
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${SCRATCH}/config XDG_DATA_HOME=${SCRATCH}/data
    ${installed} set-clock --port socket://127.0.0.1:9
  WORKING_DIRECTORY ${work} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE messages)
if(NOT result EQUAL 1 OR NOT messages MATCHES "socket://127\\.0\\.0\\.1:9" OR messages MATCHES "vorevudoder-net")
  message(FATAL_ERROR "the installed program on a network port: exit ${result}\n${messages}")
endif()

# Runs a program that must succeed without a word on standard error.
function(run_clean what)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${work}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE messages)
  if(NOT result EQUAL 0 OR NOT messages STREQUAL "")
    message(FATAL_ERROR "${what}: exit ${result}\n${output}${messages}")
  endif()
endfunction()

function(require tool package)
  if(NOT ${tool})
    message(FATAL_ERROR "${tool} is missing: install ${package} (scripts/setup.sh)")
  endif()
endfunction()

# The version and the usage, from another folder.
execute_process(COMMAND ${installed} --version WORKING_DIRECTORY ${work}
  RESULT_VARIABLE result OUTPUT_VARIABLE version ERROR_VARIABLE messages)
if(NOT result EQUAL 0 OR NOT version MATCHES "^vorevudoder [0-9]+\\.[0-9]+")
  message(FATAL_ERROR "${installed} --version: exit ${result}, printed\n${version}${messages}")
endif()
execute_process(COMMAND ${installed} --help WORKING_DIRECTORY ${work}
  RESULT_VARIABLE result OUTPUT_VARIABLE usage ERROR_VARIABLE messages)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${installed} --help: exit ${result}\n${messages}")
endif()

set(share ${prefix}/${DATADIR})
require(DESKTOP_FILE_VALIDATE desktop-file-utils)
run_clean("desktop-file-validate" ${DESKTOP_FILE_VALIDATE} ${share}/applications/vorevudoder.desktop)
file(STRINGS ${share}/applications/vorevudoder.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=vorevudoder %f")
  message(FATAL_ERROR "the desktop entry starts ${exec}")
endif()

# The program files' MIME type: named by the desktop entry, and given by
# the desktop (xdg-mime, through GLib's reading of the installed MIME
# database) for a program file by its name and, without the .dat, by its
# header word.
file(STRINGS ${share}/applications/vorevudoder.desktop mime_types REGEX "^MimeType=")
if(NOT mime_types MATCHES "^MimeType=application/x-vorevudoder-programs")
  message(FATAL_ERROR "the desktop entry opens ${mime_types}")
endif()
require(UPDATE_MIME_DATABASE shared-mime-info)
require(XDG_MIME xdg-utils)
# (It notes on standard error that the scratch folder is not where the
# desktop looks; the query below is told where to.)
execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${share}/mime RESULT_VARIABLE result ERROR_VARIABLE messages)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "update-mime-database: exit ${result}\n${messages}")
endif()
file(COPY_FILE ${PROGRAM_FILE} ${work}/week.dat)
file(COPY_FILE ${PROGRAM_FILE} "${work}/week program")
foreach(sample IN ITEMS week.dat "week program")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME=${SCRATCH}/no-user-data
            XDG_DATA_DIRS=${share}:/usr/share ${XDG_MIME} query filetype ${work}/${sample}
    RESULT_VARIABLE result OUTPUT_VARIABLE type ERROR_VARIABLE messages OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0 OR NOT type STREQUAL "application/x-vorevudoder-programs")
    message(FATAL_ERROR "xdg-mime query filetype ${sample}: exit ${result}, gave '${type}'\n${messages}")
  endif()
endforeach()

require(APPSTREAMCLI appstream)
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --no-color ${share}/metainfo/${APPSTREAM_ID}.metainfo.xml
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate: exit ${result}\n${output}")
endif()

foreach(icon IN ITEMS 48x48/apps/vorevudoder.png 64x64/apps/vorevudoder.png 128x128/apps/vorevudoder.png
                      256x256/apps/vorevudoder.png scalable/apps/vorevudoder.svg)
  if(NOT EXISTS ${share}/icons/hicolor/${icon})
    message(FATAL_ERROR "no icon ${icon}")
  endif()
endforeach()

# The changelog in Debian's form, its newest entry first.
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  execute_process(COMMAND ${GZIP_PROGRAM} -dc ${share}/doc/vorevudoder/changelog.gz
    RESULT_VARIABLE result OUTPUT_VARIABLE changelog ERROR_VARIABLE messages)
  if(NOT result EQUAL 0 OR NOT changelog MATCHES "^vorevudoder \\([0-9.]+\\) unstable; urgency=medium\n\n")
    message(FATAL_ERROR "changelog.gz is not a Debian changelog:\n${changelog}${messages}")
  endif()
endif()

# The manual page as man shows it, with every warning of groff on.
set(page ${prefix}/${MANDIR}/man1/vorevudoder.1.gz)
if(NOT EXISTS ${page})
  set(page ${prefix}/${MANDIR}/man1/vorevudoder.1)
endif()
require(MAN man-db)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
          ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z ${page}
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE messages)
if(NOT result EQUAL 0 OR NOT messages STREQUAL "")
  message(FATAL_ERROR "man --warnings ${page}: exit ${result}\n${messages}")
endif()
if(MANDOC)
  run_clean("mandoc -T lint" ${MANDOC} -T lint -W warning ${MAN_SOURCE})
endif()

# Every command and option of the usage in the manual page and the completion.
file(READ ${MAN_SOURCE} manual)
string(REPLACE "\\-" "-" manual "${manual}")
file(READ ${share}/bash-completion/completions/vorevudoder completion)
string(REGEX MATCHALL "--[a-z][a-z-]*" options "${usage}")
string(REGEX MATCHALL "\n  (fleet )?[a-z][a-z-]*" commands "${usage}")
list(REMOVE_DUPLICATES options)
foreach(word IN LISTS options commands)
  string(STRIP "${word}" word)
  string(FIND "${manual}" "${word}" in_manual)
  if(in_manual EQUAL -1)
    message(FATAL_ERROR "the manual page does not name ${word}")
  endif()
  string(REGEX REPLACE "^fleet " "" completed "${word}")
  string(FIND "${completion}" "${completed}" in_completion)
  if(in_completion EQUAL -1)
    message(FATAL_ERROR "the bash completion does not offer ${word}")
  endif()
endforeach()

# Each command's options in the completion's own line for that command:
# an option named only under another command is not offered where it works.
string(REGEX MATCHALL "\n  (fleet )?[a-z][a-z-]* [^\n]*" synopses "${usage}")
foreach(synopsis IN LISTS synopses)
  string(REGEX MATCH "^\n  (fleet )?[a-z][a-z-]*" command "${synopsis}")
  string(STRIP "${command}" command)
  string(REGEX MATCHALL "--[a-z][a-z-]*" command_options "${synopsis}")
  string(REGEX MATCH "\n *\"?${command}\"?\\) options=\"[^\"]*\"" completed "${completion}")
  if(command_options AND NOT completed)
    message(FATAL_ERROR "the bash completion has no options for ${command}")
  endif()
  foreach(option IN LISTS command_options)
    if(NOT completed MATCHES "[\" ]${option}[\" ]")
      message(FATAL_ERROR "the bash completion does not offer ${option} after ${command}")
    endif()
  endforeach()
endforeach()

# The completion offers the commands, and a command's options.
require(BASH bash)
run_clean("bash completion" ${BASH} ${COMPLETION_CHECK} ${share}/bash-completion/completions/vorevudoder)

file(REMOVE_RECURSE ${SCRATCH})
