# Writes a C++ source whose function FUNCTION returns the text of the file IN.
#   cmake -DIN=file.js -DOUT=file.cpp -DFUNCTION=Name -P scripts/embed-text.cmake
file(READ ${IN} text)
string(FIND "${text}" ")ffembed\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} contains the raw string's closing delimiter")
endif()
file(WRITE ${OUT}.tmp "// Generated from ${IN} by scripts/embed-text.cmake; do not edit.\nnamespace ff {\nconst char* ${FUNCTION}()\n{\n    return R\"ffembed(${text})ffembed\";\n}\n} // namespace ff\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
