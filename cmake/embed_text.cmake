# cmake -DINPUT=file -DOUTPUT=file -P embed_text.cmake: writes the input's text as one C++ raw
# string literal, for #include where the text is needed. Rewritten only when it changes.
file(READ ${INPUT} content)
set(delimiter "mdtext")
string(FIND "${content}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw string's closing delimiter")
endif()
file(WRITE ${OUTPUT}.new "R\"${delimiter}(${content})${delimiter}\"\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
