# blinkvista_module(NAME DIR [DEPS ...]): a static library of every source below DIR.
# Sources are globbed so that a new file joins its module without editing build files.
function(blinkvista_module name dir)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  if(NOT sources)
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${stub}" "// ${name} has no sources yet\n")
    set(sources "${stub}")
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC blinkvista_includes ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# blinkvista_tests(NAME DIR [DEPS ...]): one GoogleTest executable of every test source below DIR.
function(blinkvista_tests name dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_DEPS} blinkvista_test_support GTest::gtest GTest::gmock)
  add_dependencies(${name} bundle_resources)
  # The update endpoint is a closed local port: no test asks the maker's site.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "BLINKVISTA_SOURCE_DIR=${CMAKE_SOURCE_DIR};BLINKVISTA_RESOURCES=${BLINKVISTA_BUNDLE_DIR};blinkvistaenv_updateEndpoint=http://127.0.0.1:9/latestVersion.json")
endfunction()
