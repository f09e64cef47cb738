# Helpers that give every Vellumark target the same warnings, sanitizers and test wiring.

set(VMK_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wformat=2 -Wcast-qual
    -Wmissing-declarations -Wimplicit-fallthrough)

if(VMK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(VMK_SANITIZE_THREAD)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Compiler settings shared by every target of ours.
function(vmk_target_defaults target)
    target_compile_options(${target} PRIVATE ${VMK_WARNING_FLAGS})
    if(VMK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# vmk_library(NAME SOURCES ... [LIBS ...] [PCH ...])
# A static library of one subsystem. Headers are included as "subsystem/Header.h" from src/.
function(vmk_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PCH" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    if(ARG_PCH)
        target_precompile_headers(${name} PRIVATE ${ARG_PCH})
    endif()
    vmk_target_defaults(${name})
endfunction()

# vmk_test(NAME SOURCES ... [LIBS ...] [QT])
# One GoogleTest executable; each test case becomes its own CTest test. QT gives the test a
# QApplication on the offscreen platform. Every test runs with its own settings location, so no
# test can read or write the settings of the user who runs it.
function(vmk_test name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_QT)
        target_link_libraries(${name} PRIVATE vmk_test_main_qt)
    else()
        target_link_libraries(${name} PRIVATE vmk_test_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    vmk_target_defaults(${name})
    set(sandbox ${CMAKE_CURRENT_BINARY_DIR}/${name}.sandbox)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${sandbox}/config;XDG_RUNTIME_DIR=${sandbox}/runtime;VMK_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

# vmk_benchmark(NAME SOURCES ... [LIBS ...])
function(vmk_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
    vmk_target_defaults(${name})
endfunction()

# vmk_fuzzer(NAME SOURCES ... [LIBS ...] CORPUS folder)
# A fuzz target: a file defining LLVMFuzzerTestOneInput. With VMK_FUZZ (the "fuzz" preset, clang)
# it becomes a libFuzzer program; otherwise it is linked to a small driver that feeds it every
# file of the seed corpus, and that replay runs as a test (under the sanitizers in CI).
option(VMK_FUZZ "Build fuzz targets as libFuzzer programs (needs clang)" OFF)
if(VMK_FUZZ)
    # Every library is instrumented, so the fuzzer is guided by coverage of the code under test.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
function(vmk_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    vmk_target_defaults(${name})
    if(VMK_FUZZ)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    else()
        target_link_libraries(${name} PRIVATE vmk_fuzz_replay)
        add_test(NAME fuzz.${name}.corpus COMMAND ${name} ${ARG_CORPUS})
    endif()
endfunction()
