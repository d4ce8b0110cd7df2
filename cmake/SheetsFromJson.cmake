# Sheets kept as JSON (docs/sheet-json.md) are built into .csd files by `folioforge-cli build`.
#
#   ff_build_sheets(TARGET name OUTPUT_DIR dir SHEETS src.json "Out Name.csd" [src2.json ...]
#                   [DEPENDS files...])
#
# builds each source into OUTPUT_DIR under the name that follows it, as part of `all`, with its
# labels measured as the designer measures them on opening (so that opening and saving a built
# sheet changes nothing). A sheet
# is rebuilt when its JSON, the files listed in DEPENDS (its images and CSV files) or the
# command-line program change. The built paths are left in ${name}_FILES.
function(ff_build_sheets)
  cmake_parse_arguments(arg "" "TARGET;OUTPUT_DIR" "SHEETS;DEPENDS" ${ARGN})
  set(outputs)
  list(LENGTH arg_SHEETS n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET arg_SHEETS ${i} src)
    list(GET arg_SHEETS ${j} name)
    set(out ${arg_OUTPUT_DIR}/${name})
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${arg_OUTPUT_DIR}
      COMMAND folioforge-cli build ${CMAKE_CURRENT_SOURCE_DIR}/${src} -o ${out} --measure-labels
      DEPENDS folioforge-cli ${CMAKE_CURRENT_SOURCE_DIR}/${src} ${arg_DEPENDS}
      COMMENT "Building sheet ${name} from ${src}"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${arg_TARGET} ALL DEPENDS ${outputs})
  set(${arg_TARGET}_FILES ${outputs} PARENT_SCOPE)
endfunction()
