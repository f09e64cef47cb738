# Fails unless the standalone harness PROGRAM exports exactly the two functions the editor library
# calls back, as the catalogue program does.
execute_process(COMMAND nm -D --defined-only ${PROGRAM}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${PROGRAM}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
    list(APPEND names ${name})
endforeach()
list(SORT names)
if(NOT names STREQUAL "VMK_FileSystemLoadImageForEdit;VMK_FileSystemSaveImageAfterEdit")
    message(FATAL_ERROR "expected the two callbacks alone, found '${names}':\n${listing}")
endif()
