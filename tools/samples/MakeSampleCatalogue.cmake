# Makes the sample catalogue with vmktool: a new catalogue, the sample pictures imported, then one
# value per photo and column from the values file (tab-separated: photo, column, value as
# vmktool set reads it). Built beside the output and moved into place only when complete.
# Expects -DVMKTOOL=... -DPICTURES=... -DVALUES=... -DOUTPUT=...

function(check what)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "vmktool ${what} failed (${rc}):\n${out}${err}")
    endif()
endfunction()

function(vmktool command)
    execute_process(COMMAND "${VMKTOOL}" ${command} "${part}" ${ARGN} RESULT_VARIABLE rc
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    check("${command}")
endfunction()

set(part "${OUTPUT}.part")
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
file(REMOVE "${part}" "${OUTPUT}")
vmktool(new)
vmktool(import "${PICTURES}")

file(READ "${VALUES}" text)
# Values hold ";" between list items, which CMake would take for list separators.
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^#")
        continue()
    endif()
    if(NOT line MATCHES "^([^\t]+)\t([^\t]+)\t(.+)$")
        message(FATAL_ERROR "bad line in ${VALUES}: ${line}")
    endif()
    set(photo "${CMAKE_MATCH_1}")
    set(column "${CMAKE_MATCH_2}")
    string(REPLACE "<semicolon>" ";" value "${CMAKE_MATCH_3}")
    string(REPLACE "\\n" "\n" value "${value}")
    # Called here, not through the function above, so the value's ";" stays inside it.
    execute_process(COMMAND "${VMKTOOL}" set "${part}" "${photo}" "${column}" "${value}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    check("set ${photo} ${column}")
endforeach()
vmktool(verify)
file(RENAME "${part}" "${OUTPUT}")
