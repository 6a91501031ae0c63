# SPDX-License-Identifier: GPL-3.0-or-later
# vv_load_qt_first(target): the program names Qt's Widgets, Gui and Core
# libraries first among the libraries it needs, ahead of those that only
# some of its parts use (Qt's serial port library and udev). The dynamic loader looks every symbol of every library up in
# that order at start: a library named ahead of Qt and the C library is
# passed over in nearly every lookup, which cost the window's start about a
# million instructions before main. The linker takes a library as needed
# only where it is named after the objects (--as-needed), so here it is
# told to take these three as they come.
function(vv_load_qt_first target)
  target_link_options(${target} PRIVATE
    "LINKER:--push-state,--no-as-needed"
    "$<TARGET_LINKER_FILE:Qt6::Widgets>" "$<TARGET_LINKER_FILE:Qt6::Gui>" "$<TARGET_LINKER_FILE:Qt6::Core>"
    "LINKER:--pop-state")
endfunction()
