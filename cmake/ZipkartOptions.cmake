# Compiler settings shared by every target.

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wold-style-cast
                    -Woverloaded-virtual -Wimplicit-fallthrough)
# Floating point as IEEE 754 says, the same in every build of the game and the server: the server races
# uploaded runs again and compares them to the last digit, so no fast-math (no reassociation, no flushed
# denormals) and no contraction of a * b + c into one fused multiply-add, which a compiler may otherwise do
# in one build and not another (tests/server/resimulation_test.cpp races the shipped seed ghosts again).
add_compile_options(-fno-fast-math -ffp-contract=off)
if(ZIPKART_WERROR)
    add_compile_options(-Werror)
endif()
# In a unity build every source is an included file, so GCC takes a class in a .cpp that holds a type of
# that file's anonymous namespace (a coroutine frame, a lambda) for a header's class with a private member.
if(ZIPKART_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
endif()

if(ZIPKART_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # The sanitizer build is for finding faults, not for speed: -O1 keeps AddressSanitizer's reports exact
    # and compiles in half the time of -O2, and line tables (-g1) are all its stack traces need. Full
    # debug info more than doubles the code generation time of the instrumented code.
    add_compile_options(-O1 -g1)
    # GCC's flow analysis misreads sanitizer-instrumented standard headers (std::regex, std::function)
    # as reading uninitialised memory; AddressSanitizer checks the real thing at run time.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-maybe-uninitialized)
    endif()
endif()

# The fuzz build (scripts/fuzz, clang): every library carries libFuzzer's coverage counters, so the fuzzer
# sees into the code a target calls. Clang 14 cannot emit a coroutine that has both those counters and
# UndefinedBehaviorSanitizer's function-type check ("Cannot represent a difference across sections"), so
# that one check is left out here; GCC, which the CI sanitizer build uses, has no such check at all.
option(ZIPKART_FUZZ "Instrument every library for libFuzzer (clang only)" OFF)
if(ZIPKART_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
    if(ZIPKART_SANITIZE)
        add_compile_options(-fno-sanitize=function)
    endif()
endif()

# ThreadSanitizer cannot share a build with AddressSanitizer: scripts/test-threads builds the server and its
# tests with it in a directory of their own.
if(ZIPKART_TSAN)
    add_compile_options(-fsanitize=thread -O1 -g1 -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# The game's sound clips and music, rendered by tools/audiogen at build time (target game_audio): one
# piece of music per arena theme.
set(ZIPKART_AUDIO_DIR ${PROJECT_BINARY_DIR}/assets/audio)
set(ZIPKART_MUSIC_PIECES 13)

# zipkart_library(NAME SOURCES... [DEPS libs...]): one static library per layer.
function(zipkart_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# zipkart_test(NAME SOURCES... [DEPS libs...]): a GoogleTest executable whose cases CTest lists one by one.
function(zipkart_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# zipkart_bench(NAME SOURCES... [DEPS libs...]): a Google Benchmark executable (not run by the tests).
function(zipkart_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
