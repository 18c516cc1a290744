# One static library per layer. The sources of a layer are every .cpp/.h
# below its folders (relative to src/); EXCLUDE drops folders (or single
# files) that belong to another target. Adding a file needs no edit here.
function(ombrel_add_layer name)
  cmake_parse_arguments(L "AUTOMOC" "" "DIRS;EXCLUDE;LINKS;RESOURCES" ${ARGN})
  set(sources)
  foreach(dir IN LISTS L_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp"
      "${CMAKE_SOURCE_DIR}/src/${dir}/*.c"
      "${CMAKE_SOURCE_DIR}/src/${dir}/*.h"
      "${CMAKE_SOURCE_DIR}/src/${dir}/*.hpp")
    list(APPEND sources ${found})
  endforeach()
  foreach(ex IN LISTS L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/src/${ex}(/|$)")
  endforeach()
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.(cpp|c)$")
  if(NOT compiled)
    # A layer whose code has not arrived yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${L_LINKS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${L_RESOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${L_LINKS})
  if(L_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
endfunction()

# One GoogleTest executable per layer: every .cpp below tests/<layer>/.
function(ombrel_add_tests layer)
  cmake_parse_arguments(T "AUTOMOC;QT_MAIN" "" "LINKS" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/tests/${layer}/*.cpp"
    "${CMAKE_SOURCE_DIR}/tests/${layer}/*.h")
  if(NOT found)
    return()
  endif()
  set(exe test_${layer})
  add_executable(${exe} ${found})
  target_include_directories(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${exe} PRIVATE ${layer} ${T_LINKS} GTest::gtest GTest::gmock)
  if(T_QT_MAIN)
    # A QCoreApplication lives for the whole run (tests/common/QtTestMain.cpp).
    target_sources(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/common/QtTestMain.cpp")
    target_link_libraries(${exe} PRIVATE Qt5::Core Qt5::Test)
  else()
    target_link_libraries(${exe} PRIVATE GTest::gtest_main)
  endif()
  if(T_AUTOMOC)
    set_target_properties(${exe} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
  target_compile_definitions(${exe} PRIVATE OMBREL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${exe}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8"
    DISCOVERY_TIMEOUT 60)
endfunction()
