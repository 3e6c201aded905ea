# Helpers for the unit tests and fuzz targets that live beside the code.
if(TANGRIM_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# tangrim_add_test(NAME name SOURCES ... LIBS ... [PROGRAMS target...] [DEFINES ...])
# One GoogleTest binary; every test in it is registered with CTest.
# PROGRAMS are executables the tests run: built first, and each one's path
# is defined as <TARGET>_BINARY (upper case), e.g. FIXIMP_BINARY.
function(tangrim_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;PROGRAMS;DEFINES" ${ARGN})
  if(NOT TANGRIM_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    TANGRIM_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TANGRIM_BINARY_DIR="${PROJECT_BINARY_DIR}" ${T_DEFINES})
  foreach(program ${T_PROGRAMS})
    string(TOUPPER ${program} name)
    add_dependencies(${T_NAME} ${program})
    target_compile_definitions(${T_NAME} PRIVATE ${name}_BINARY="$<TARGET_FILE:${program}>")
  endforeach()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# tangrim_add_fuzz_target(NAME name SOURCE file CORPUS dir LIBS ...)
# The target defines LLVMFuzzerTestOneInput and may use fuzz/fuzz_support.h.
# The test suite always replays the kept corpus through it (any compiler);
# with TANGRIM_FUZZ a real libFuzzer binary <name>_fuzz is built as well.
function(tangrim_add_fuzz_target)
  cmake_parse_arguments(F "" "NAME;SOURCE;CORPUS" "LIBS" ${ARGN})
  if(TANGRIM_TESTS)
    add_executable(${F_NAME}_replay ${F_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(${F_NAME}_replay PRIVATE ${F_LIBS} tangrim_fuzz_support)
    add_test(NAME ${F_NAME}_corpus_replay COMMAND ${F_NAME}_replay ${F_CORPUS})
  endif()
  if(TANGRIM_FUZZ)
    add_executable(${F_NAME}_fuzz ${F_SOURCE})
    target_compile_options(${F_NAME}_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${F_NAME}_fuzz PRIVATE ${F_LIBS} tangrim_fuzz_support -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY TANGRIM_FUZZ_TARGETS "${F_NAME} $<TARGET_FILE:${F_NAME}_fuzz> ${F_CORPUS}")
  endif()
endfunction()

# With TANGRIM_FUZZ: writes fuzz_targets.txt in the build tree, one line per
# libFuzzer target: its name, its binary and its kept corpus (for
# scripts/fuzz.sh). Called once, after every target is known.
function(tangrim_write_fuzz_manifest)
  if(NOT TANGRIM_FUZZ)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY TANGRIM_FUZZ_TARGETS)
  list(JOIN targets "\n" lines)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzz_targets.txt CONTENT "${lines}\n")
endfunction()
