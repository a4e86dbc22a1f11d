# Writes the CNAE 2.3 subclasses and NR-4's grau de risco of each class as
# constant C++ tables, so that the program carries them and reads no file:
#   cmake -DSUBCLASSES=<csv> -DCLASSES=<csv> -DOUTPUT=<cpp> -P CnaeTables.cmake
# Run by the build (catalogue/CMakeLists.txt). A row out of form, a subclass
# out of order or one whose class NR-4 does not list stops the build: the
# program would otherwise trust a wrong table.
cmake_minimum_required(VERSION 3.25)

foreach(variable SUBCLASSES CLASSES OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "CnaeTables.cmake: -D${variable}=... is missing")
    endif()
endforeach()

# The rows of a CSV file after its header, as a list. Names hold semicolons,
# CMake's list separator: each is kept as <semicolon> until written out.
function(read_rows path header out)
    file(READ "${path}" text)
    string(REPLACE "\r" "" text "${text}")
    foreach(character "[" "]" "\\" "<semicolon>")
        string(FIND "${text}" "${character}" at)
        if(NOT at EQUAL -1)
            message(FATAL_ERROR "${path}: \"${character}\" is not expected in this file")
        endif()
    endforeach()
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REGEX REPLACE "\n+$" "" text "${text}")
    string(REPLACE "\n" ";" rows "${text}")
    list(POP_FRONT rows first)
    if(NOT first STREQUAL header)
        message(FATAL_ERROR "${path}: the header is \"${first}\", not \"${header}\"")
    endif()
    set(${out} "${rows}" PARENT_SCOPE)
endfunction()

# Splits "a,b,name" or "a,b,\"name, with commas\"" into FIELD_1, FIELD_2 and
# FIELD_NAME, the name ready for a C++ string literal.
macro(split_row path row)
    if("${row}" MATCHES "^([^,\"]*),([^,\"]*),\"([^\"]*)\"$")
    elseif("${row}" MATCHES "^([^,\"]*),([^,\"]*),([^,\"]*)$")
    else()
        message(FATAL_ERROR "${path}: a row is not in the form code,code,name: \"${row}\"")
    endif()
    set(FIELD_1 "${CMAKE_MATCH_1}")
    set(FIELD_2 "${CMAKE_MATCH_2}")
    string(REPLACE "<semicolon>" ";" FIELD_NAME "${CMAKE_MATCH_3}")
    if(FIELD_NAME STREQUAL "")
        message(FATAL_ERROR "${path}: a row has no name: \"${row}\"")
    endif()
endmacro()

set(class_pattern "^([0-9][0-9])\\.([0-9][0-9])-([0-9])$")
set(subclass_pattern "^([0-9][0-9][0-9][0-9])-([0-9])/([0-9][0-9])$")

read_rows("${CLASSES}" "classe,grau_de_risco,denominacao" class_rows)
set(classes "")
set(index 0)
set(previous "")
foreach(row IN LISTS class_rows)
    split_row("${CLASSES}" "${row}")
    if(NOT FIELD_1 MATCHES "${class_pattern}")
        message(FATAL_ERROR "${CLASSES}: \"${FIELD_1}\" is not a class NN.NN-N")
    endif()
    set(digits "${CMAKE_MATCH_1}${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
    if(NOT FIELD_2 MATCHES "^[1-4]$")
        message(FATAL_ERROR "${CLASSES}: class ${FIELD_1} has grau de risco \"${FIELD_2}\"")
    endif()
    if(NOT previous STRLESS digits)
        message(FATAL_ERROR "${CLASSES}: class ${FIELD_1} is out of order or repeated")
    endif()
    set(previous "${digits}")
    set(class_index_${digits} ${index})
    string(APPEND classes "    {\"${FIELD_1}\", \"${FIELD_NAME}\", ${FIELD_2}},\n")
    math(EXPR index "${index} + 1")
endforeach()

read_rows("${SUBCLASSES}" "subclasse,classe,denominacao" subclass_rows)
set(subclasses "")
set(previous "")
foreach(row IN LISTS subclass_rows)
    split_row("${SUBCLASSES}" "${row}")
    if(NOT FIELD_1 MATCHES "${subclass_pattern}")
        message(FATAL_ERROR "${SUBCLASSES}: \"${FIELD_1}\" is not a subclass NNNN-N/NN")
    endif()
    set(digits "${CMAKE_MATCH_1}${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
    set(own_class "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
    if(NOT FIELD_2 MATCHES "${class_pattern}")
        message(FATAL_ERROR "${SUBCLASSES}: \"${FIELD_2}\" is not a class NN.NN-N")
    endif()
    if(NOT "${CMAKE_MATCH_1}${CMAKE_MATCH_2}${CMAKE_MATCH_3}" STREQUAL own_class)
        message(FATAL_ERROR "${SUBCLASSES}: ${FIELD_1} is not in class \"${FIELD_2}\"")
    endif()
    if(NOT DEFINED class_index_${own_class})
        message(FATAL_ERROR "${SUBCLASSES}: the class ${FIELD_2} of ${FIELD_1} is not in ${CLASSES}")
    endif()
    if(NOT previous STRLESS digits)
        message(FATAL_ERROR "${SUBCLASSES}: subclass ${FIELD_1} is out of order or repeated")
    endif()
    set(previous "${digits}")
    # NR-4 Anexo I gives the grau de risco per class today: no subclass has one of its own (0).
    string(APPEND subclasses
        "    {\"${FIELD_1}\", \"${digits}\", \"${FIELD_NAME}\", &kCnaeClasses[${class_index_${own_class}}], 0},\n")
endforeach()

get_filename_component(subclasses_name "${SUBCLASSES}" NAME)
get_filename_component(classes_name "${CLASSES}" NAME)
file(WRITE "${OUTPUT}.new" "\
// Written by catalogue/data/CnaeTables.cmake from ${subclasses_name} and
// ${classes_name}: edit those, not this file.
#include \"catalogue/CnaeTables.h\"

namespace catalogue::detail {

// clang-format off
const CnaeClass kCnaeClasses[] = {
${classes}};
const std::size_t kCnaeClassCount = std::size(kCnaeClasses);

const CnaeSubclass kCnaeSubclasses[] = {
${subclasses}};
const std::size_t kCnaeSubclassCount = std::size(kCnaeSubclasses);
// clang-format on

} // namespace catalogue::detail
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
