# What vmktool loads at start (what the dynamic loader lists for LD_TRACE_LOADED_OBJECTS) holds no
# library matching FORBIDDEN: the commands that need Qt, the XSLT processor or the sound codecs
# open their modules at run time, and the picture library opens libtiff and the font libraries
# when it first needs them, so every other command starts without them.
# Expects -DPROGRAM=... -DFORBIDDEN=<regular expression> -DWHAT=<what they are, for the message>
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_TRACE_LOADED_OBJECTS=1 "${PROGRAM}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE loaded ERROR_VARIABLE loaded)
if(NOT rc EQUAL 0 OR NOT loaded MATCHES "libc\\.so")
    message(FATAL_ERROR "cannot list what ${PROGRAM} loads (${rc}):\n${loaded}")
endif()
if(loaded MATCHES "${FORBIDDEN}")
    message(FATAL_ERROR "${PROGRAM} loads ${WHAT} at start (${CMAKE_MATCH_0}):\n${loaded}")
endif()
