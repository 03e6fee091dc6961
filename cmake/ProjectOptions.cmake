# Warnings, sanitizers and the test helper shared by every component.

set(ORVIX_SANITIZER "" CACHE STRING "Sanitizer build: empty, asan or tsan")
if(ORVIX_SANITIZER STREQUAL "asan")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(ORVIX_SANITIZER STREQUAL "tsan")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT ORVIX_SANITIZER STREQUAL "")
    message(FATAL_ERROR "ORVIX_SANITIZER must be empty, asan or tsan, not '${ORVIX_SANITIZER}'")
endif()

# libFuzzer build (clang only): every object gets the fuzzer's coverage instrumentation; the fuzz
# targets under fuzz/ link the fuzzer's main.
option(ORVIX_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(ORVIX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "ORVIX_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Strict warnings on our own code only (not on third-party headers).
function(orvix_strict target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    # clang has no -Wshadow=local.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wshadow=local)
    endif()
endfunction()

# Shared libraries must resolve every symbol at link time.
function(orvix_shared_library target)
    orvix_strict(${target})
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
    # Windows hosts link <name>.dll through the import library <name>.lib.
    if(WIN32)
        set_target_properties(${target} PROPERTIES PREFIX "" IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")
    endif()
endfunction()

# orvix_add_test(<name> SOURCES ... LIBS ... LABELS ... [ENV ...] [WRAPPER command ...] [ARGS ...] [TIMEOUT s])
# One GoogleTest executable registered as one CTest test, run through WRAPPER when given.
function(orvix_add_test name)
    if(NOT ORVIX_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV;WRAPPER;ARGS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    orvix_strict(${name})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
    # A cross build runs its tests through the emulator (Wine for the Windows build).
    if(NOT T_WRAPPER AND CMAKE_CROSSCOMPILING_EMULATOR)
        set(T_WRAPPER ${CMAKE_CROSSCOMPILING_EMULATOR})
    endif()
    add_test(NAME ${name} COMMAND ${T_WRAPPER} $<TARGET_FILE:${name}> ${T_ARGS})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
    if(T_ENV)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENV}")
    endif()
endfunction()
