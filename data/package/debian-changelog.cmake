# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the package's changelog.gz: CHANGELOG.md in Debian's form
# (debian-changelog.awk), compressed without a time stamp.
#   cmake -D AWK=... -D GZIP=... -D INPUT=CHANGELOG.md -D OUTPUT=.../changelog.gz
#         -D MAINTAINER="NAME <ADDRESS>" -P debian-changelog.cmake
get_filename_component(folder ${OUTPUT} DIRECTORY)
string(REGEX REPLACE "\\.gz$" "" plain ${OUTPUT})
execute_process(
  COMMAND ${AWK} -v package=vorevudoder -v "maintainer=${MAINTAINER}"
          -f ${CMAKE_CURRENT_LIST_DIR}/debian-changelog.awk ${INPUT}
  OUTPUT_FILE ${plain} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "debian-changelog.awk failed: ${result}")
endif()
file(SIZE ${plain} size)
if(size EQUAL 0)
  message(FATAL_ERROR "no released version in ${INPUT}")
endif()
execute_process(COMMAND ${GZIP} -9nf ${plain} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip failed: ${result}")
endif()
