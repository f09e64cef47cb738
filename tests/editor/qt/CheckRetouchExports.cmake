# Fails unless the editor library LIBRARY exports exactly DoImageEdit, and unless it leaves no
# static object behind: a static with a destructor registers it with __cxa_atexit, which would
# run after the catalogue program has let the library go.
execute_process(COMMAND nm -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
    list(APPEND names ${name})
endforeach()
if(NOT names STREQUAL "DoImageEdit")
    message(FATAL_ERROR "expected DoImageEdit alone, found '${names}':\n${listing}")
endif()

execute_process(COMMAND nm -D --undefined-only ${LIBRARY} OUTPUT_VARIABLE imports)
if(imports MATCHES "__cxa_atexit")
    message(FATAL_ERROR "${LIBRARY} registers destructors of static objects")
endif()
