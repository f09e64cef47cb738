# vmktool's commands start without Qt: the libraries the program loads at start (what the dynamic
# loader lists for LD_TRACE_LOADED_OBJECTS) include no Qt library. Only the mail command opens its
# Qt module, at run time.
# Expects -DPROGRAM=...
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_TRACE_LOADED_OBJECTS=1 "${PROGRAM}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE loaded ERROR_VARIABLE loaded)
if(NOT rc EQUAL 0 OR NOT loaded MATCHES "libc\\.so")
    message(FATAL_ERROR "cannot list what ${PROGRAM} loads (${rc}):\n${loaded}")
endif()
if(loaded MATCHES "libQt6[A-Za-z]*\\.so|libqt6keychain")
    message(FATAL_ERROR "${PROGRAM} loads Qt at start:\n${loaded}")
endif()
