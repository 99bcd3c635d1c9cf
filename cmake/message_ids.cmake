# cmake -DINPUT=messages.tsv -DOUTPUT=file -P message_ids.cmake: writes the header that names
# every message of the table: one constant per line, its name and its number. Rewritten only
# when it changes.
file(READ ${INPUT} content)
string(REGEX MATCHALL "\n[0-9][^\t\n]*\t[^\t\n]*" rows "\n${content}")
set(header "// Generated from res/messages.tsv by cmake/message_ids.cmake: the message numbers by name.\n")
string(APPEND header "#pragma once\n\n")
foreach(row IN LISTS rows)
  if(NOT row MATCHES "^\n([0-9]+)\t(kMsg[A-Z][A-Za-z0-9]*)$")
    string(STRIP "${row}" shown)
    message(FATAL_ERROR "${INPUT}: a line without a number, a TAB and a kMsg name: ${shown}")
  endif()
  string(APPEND header "inline constexpr int ${CMAKE_MATCH_2} = ${CMAKE_MATCH_1};\n")
endforeach()
file(WRITE ${OUTPUT}.new "${header}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
