# vmk_soname(<variable> <imported target>): the name the dynamic loader knows the target's shared
# library by (its SONAME, e.g. libtiff.so.6), read from the very file the found headers belong to,
# for code that opens the library at run time instead of linking it.
function(vmk_soname variable target)
    get_target_property(library ${target} LOCATION)
    get_filename_component(file "${library}" REALPATH)
    set(rc 1)
    if(CMAKE_OBJDUMP)
        execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${file}" RESULT_VARIABLE rc
                        OUTPUT_VARIABLE headers ERROR_QUIET)
    endif()
    if(NOT rc EQUAL 0 OR NOT headers MATCHES "SONAME +([^ \n]+)")
        message(FATAL_ERROR "cannot read the SONAME of ${target} (${file}) with objdump")
    endif()
    set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
