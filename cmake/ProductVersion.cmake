# The product version, written once in the top CMakeLists.txt as FF_PRODUCT_VERSION
# ("MAJOR.MINOR" with an optional letter, such as "2.01b"), and the forms derived from it:
#   FF_VERSION_MAJOR    "2"     sent to the update service
#   FF_VERSION_BUILD    "201b"  the build id the update check compares with the offered one
#   FF_VERSION_NUMERIC  "2.1.2" for project(VERSION): the letter counts from a = 1
if(NOT FF_PRODUCT_VERSION MATCHES "^([0-9]+)\\.([0-9]+)([a-z]?)$")
  message(FATAL_ERROR "FF_PRODUCT_VERSION '${FF_PRODUCT_VERSION}' is not MAJOR.MINOR[letter]")
endif()
set(FF_VERSION_MAJOR ${CMAKE_MATCH_1})
set(_ff_minor ${CMAKE_MATCH_2})
set(_ff_letter ${CMAKE_MATCH_3})
set(FF_VERSION_BUILD ${FF_VERSION_MAJOR}${_ff_minor}${_ff_letter})
math(EXPR _ff_minor_number "${_ff_minor}")
set(_ff_letter_number 0)
if(_ff_letter)
  string(FIND "abcdefghijklmnopqrstuvwxyz" ${_ff_letter} _ff_index)
  math(EXPR _ff_letter_number "${_ff_index} + 1")
endif()
set(FF_VERSION_NUMERIC ${FF_VERSION_MAJOR}.${_ff_minor_number}.${_ff_letter_number})
unset(_ff_minor)
unset(_ff_letter)
unset(_ff_minor_number)
unset(_ff_letter_number)
unset(_ff_index)
