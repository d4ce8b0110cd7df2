# Fails when a source file includes a header of a higher layer.
#   cmake -DSRC=<repo>/src -P scripts/check-layers.cmake
#
# The layers, lowest first. A file belongs to the layer whose folder is the longest prefix of
# its path under src/; it may include headers of its own layer and of lower ones. Every folder
# under src/ must fall in a layer, so a new folder is placed here on purpose.
#   support          numbers, text, files, byte streams, inch geometry, the image-codec port
#   expression       the native expression language and dice
#   persistence      typed stream primitives, data stores, CSV
#   scripting/host   the engine-independent script host and its ports, which the model uses
#   model            sheet objects and document, editing, field update, and the sheet's own
#                    file code (model/files: .csd records, data-store and script-file upkeep)
#   rendering        graphics layer, bitmaps, object drawing (the model's Draw operations)
#   scripting        what scripts see of the document (units, the engine binding)
#   output           printing and HTML export
#   update           the update checker
#   widgets          windows both programs share
#   designer viewer  the two programs' windows
set(FF_LAYERS
  "0 support"
  "1 expression"
  "2 persistence"
  "3 scripting/host"
  "4 model"
  "5 rendering"
  "6 scripting"
  "7 output"
  "8 update"
  "9 widgets"
  "10 designer"
  "10 viewer"
)

if(NOT SRC)
  message(FATAL_ERROR "pass -DSRC=<path of src>")
endif()

# Sets ${out} to the rank of the layer that holds the path, or -1.
function(layer_rank path out)
  set(best -1)
  set(best_len 0)
  foreach(entry IN LISTS FF_LAYERS)
    string(REPLACE " " ";" parts "${entry}")
    list(GET parts 0 rank)
    list(GET parts 1 prefix)
    string(LENGTH "${prefix}" len)
    if((path STREQUAL prefix OR path MATCHES "^${prefix}/") AND len GREATER best_len)
      set(best ${rank})
      set(best_len ${len})
    endif()
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp)
set(faults 0)
foreach(f IN LISTS files)
  if(NOT f MATCHES "/")
    continue() # files directly in src/ (the platform start-up) stand above every layer
  endif()
  layer_rank("${f}" own)
  if(own EQUAL -1)
    message(SEND_ERROR "src/${f}: its folder is in no layer (scripts/check-layers.cmake)")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS ${SRC}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
    layer_rank("${inc}" theirs)
    if(theirs GREATER own)
      message(SEND_ERROR "src/${f} includes ${inc}: a lower layer must not include a higher one")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layer order")
endif()
list(LENGTH files n)
message(STATUS "layers: ${n} files follow the layer order")
