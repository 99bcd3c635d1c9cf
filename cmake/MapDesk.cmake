# Helpers shared by the folders' CMakeLists.

# mapdesk_include_folder(FOLDER NAMES...): FOLDER of the build tree, made to hold one link per
# NAME to the repository's folder of that name, so that "NAME/..." resolves through it and
# through nothing else.
function(mapdesk_include_folder folder)
  file(MAKE_DIRECTORY ${folder})
  foreach(name ${ARGN})
    set(link ${folder}/${name})
    set(target)
    if(IS_SYMLINK ${link})
      file(READ_SYMLINK ${link} target)
    endif()
    if(NOT target STREQUAL "${PROJECT_SOURCE_DIR}/${name}")
      file(REMOVE ${link})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${name} ${link} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# The folder that the tests, tools, benchmarks and fuzz targets include each other's code from.
set(MAPDESK_PROGRAM_INCLUDES ${CMAKE_BINARY_DIR}/include/programs)
mapdesk_include_folder(${MAPDESK_PROGRAM_INCLUDES} tests tools bench fuzz)

# mapdesk_library(NAME DEPS... [PRIVATE DEPS...] [EXCLUDE FILE...]): the static library of one
# folder, from every .cpp, .ui and .qrc in it (and its sub-folders) but the files named after
# EXCLUDE, named mapdesk_NAME. Its users get the first DEPS too; the PRIVATE ones are only
# linked. It exposes its own folder only: "NAME/..." resolves for the targets that link it, so
# an include from a library that is not linked fails to compile.
function(mapdesk_library name)
  cmake_parse_arguments(arg "" "" "EXCLUDE;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  set(deps ${arg_UNPARSED_ARGUMENTS})
  set(includes ${CMAKE_BINARY_DIR}/include/${name})
  mapdesk_include_folder(${includes} ${name})
  if(sources)
    add_library(mapdesk_${name} STATIC ${sources})
    target_include_directories(mapdesk_${name} PUBLIC ${includes})
    target_link_libraries(mapdesk_${name} PUBLIC ${deps} PRIVATE ${arg_PRIVATE})
  else()
    # A folder whose code has not been written yet.
    add_library(mapdesk_${name} INTERFACE)
    target_include_directories(mapdesk_${name} INTERFACE ${includes})
    target_link_libraries(mapdesk_${name} INTERFACE ${deps})
  endif()
endfunction()

# mapdesk_test_folder(FOLDER DEPS...): one GoogleTest executable from tests/FOLDER/*.cpp,
# every test labelled FOLDER.
function(mapdesk_test_folder folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(exe test_${folder})
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE mapdesk_test_main ${ARGN})
  target_compile_definitions(${exe} PRIVATE
    MAPDESK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MAPDESK_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    MAPDESK_BIN_DIR="${MAPDESK_BIN_DIR}"
    MAPDESK_DATA_DIR="${MAPDESK_DATA_DIR}")
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${folder}."
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${folder} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# mapdesk_fuzzer(NAME SOURCE DEPS... [MAX_LEN BYTES]): a libFuzzer target fuzz_NAME; its seeds
# live in fuzz/corpus/NAME. Registered as a short bounded ctest run labelled fuzz; MAX_LEN lets
# its inputs grow to a reader's limits beyond libFuzzer's default length.
function(mapdesk_fuzzer name source)
  cmake_parse_arguments(PARSE_ARGV 2 fuzzer "" "MAX_LEN" "")
  set(exe fuzz_${name})
  add_executable(${exe} ${source})
  target_link_libraries(${exe} PRIVATE ${fuzzer_UNPARSED_ARGUMENTS})
  target_include_directories(${exe} PRIVATE ${MAPDESK_PROGRAM_INCLUDES})
  target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
  set(seeds ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  file(MAKE_DIRECTORY ${seeds})
  set(options)
  if(fuzzer_MAX_LEN)
    set(options -max_len=${fuzzer_MAX_LEN})
  endif()
  add_test(NAME fuzz.${name}
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/run_fuzzer.sh $<TARGET_FILE:${exe}> ${seeds}
                   ${CMAKE_CURRENT_BINARY_DIR}/work_${name} ${options})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# mapdesk_benchmark(NAME SOURCE DEPS...): a Google Benchmark program bench_NAME.
function(mapdesk_benchmark name source)
  find_package(benchmark REQUIRED)
  set(exe bench_${name})
  add_executable(${exe} ${source})
  target_link_libraries(${exe} PRIVATE benchmark::benchmark ${ARGN})
  target_include_directories(${exe} PRIVATE ${MAPDESK_PROGRAM_INCLUDES})
  target_compile_definitions(${exe} PRIVATE
    MAPDESK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MAPDESK_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
    MAPDESK_BIN_DIR="${MAPDESK_BIN_DIR}"
    MAPDESK_DATA_DIR="${MAPDESK_DATA_DIR}")
endfunction()
