# Writes a manual page with the add-in's commands put in where the source marks them.
#   cmake -DSOURCE=orvix.1 -DCOMMAND_LIST=orvix-command-list -DOUTPUT=out/orvix.1 -P man-page.cmake
execute_process(COMMAND ${COMMAND_LIST} OUTPUT_VARIABLE list RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR list STREQUAL "")
  message(FATAL_ERROR "${COMMAND_LIST} failed (${rc})")
endif()
file(READ ${SOURCE} page)
set(marker [[.\" @ADDIN_COMMANDS@]])
string(FIND "${page}" "${marker}\n" at)
if(at LESS 0)
  message(FATAL_ERROR "${SOURCE} has no line ${marker}")
endif()
string(REPLACE "${marker}\n" "${list}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
