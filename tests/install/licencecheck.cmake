# SPDX-License-Identifier: GPL-3.0-or-later
# Fails on any source, build or script file of the project without the
# licence's SPDX line in its first three lines.
file(GLOB_RECURSE candidates RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.h.in
  ${SOURCE_DIR}/CMakeLists.txt ${SOURCE_DIR}/*.cmake ${SOURCE_DIR}/*.sh)
set(missing "")
foreach(file IN LISTS candidates)
  # Build folders, and what the project keeps as data, are not its sources.
  if(file MATCHES "^(build[^/]*|docs|examples|translations)/" OR file MATCHES "/CMakeFiles/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} head LIMIT_COUNT 3)
  if(NOT head MATCHES "SPDX-License-Identifier: GPL-3\\.0-or-later")
    list(APPEND missing ${file})
  endif()
endforeach()
list(LENGTH candidates count)
if(count EQUAL 0)
  message(FATAL_ERROR "no source file found below ${SOURCE_DIR}")
endif()
if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "without an SPDX licence line:\n  ${text}")
endif()
