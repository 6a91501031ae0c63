# SPDX-License-Identifier: GPL-3.0-or-later
# vv_set_warnings(<target>...)
# The project's compiler warnings for each target (GCC and Clang), errors
# with VOREVUDODER_WERROR; and Qt's defines that refuse implicit
# conversions between byte strings and QString, of strings to QUrl, and
# narrowing conversions in connections. Every target
# that compiles code calls it; the check at the end of the top-level
# CMakeLists.txt names any that does not.
function(vv_set_warnings)
  foreach(target IN LISTS ARGN)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
      target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC 12 reports std::string code that is correct as overlapping
        # copies (a known false positive of its optimiser).
        target_compile_options(${target} PRIVATE -Wno-restrict)
      endif()
      if(VOREVUDODER_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
      endif()
    endif()
    target_compile_definitions(${target} PRIVATE
      QT_NO_CAST_FROM_ASCII
      QT_NO_CAST_TO_ASCII
      QT_NO_URL_CAST_FROM_STRING
      QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
    set_property(TARGET ${target} PROPERTY VV_WARNINGS_SET TRUE)
  endforeach()
endfunction()

# vv_check_warnings_set(<directory>)
# Fails the configuration when a target that compiles code in the folder or
# below it did not call vv_set_warnings. Targets that CMake or Qt make for
# generated code (resources, moc) are left out.
function(vv_check_warnings_set directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(set ${target} VV_WARNINGS_SET)
    get_target_property(imported ${target} IMPORTED)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       AND NOT set AND NOT imported AND NOT target MATCHES "_resources_[0-9]+$")
      message(FATAL_ERROR "${target} (${directory}) does not call vv_set_warnings")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    vv_check_warnings_set(${subdirectory})
  endforeach()
endfunction()
