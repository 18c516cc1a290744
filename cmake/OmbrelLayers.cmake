# Every layer and program is also recorded, in the order of declaration, in
# the layer map that the layering test reads (ombrel_write_layer_map).
function(_ombrel_json_list out)
  set(items)
  foreach(item IN LISTS ARGN)
    string(REPLACE "\\" "\\\\" item "${item}")
    string(REPLACE "\"" "\\\"" item "${item}")
    list(APPEND items "\"${item}\"")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()

function(_ombrel_record_layer name)
  cmake_parse_arguments(R "" "" "DIRS;FILES;EXCLUDE;LINKS;FLOORS" ${ARGN})
  _ombrel_json_list(dirs ${R_DIRS})
  _ombrel_json_list(files ${R_FILES})
  _ombrel_json_list(exclude ${R_EXCLUDE})
  _ombrel_json_list(links ${R_LINKS})
  # FLOORS: one item a floor, lowest first, its folders joined by commas.
  set(floors)
  foreach(floor IN LISTS R_FLOORS)
    string(REPLACE "," ";" folders "${floor}")
    _ombrel_json_list(one ${folders})
    list(APPEND floors "${one}")
  endforeach()
  list(JOIN floors ", " floors)
  set_property(GLOBAL APPEND PROPERTY OMBREL_LAYER_MAP
    "{\"name\": \"${name}\", \"dirs\": ${dirs}, \"files\": ${files}, \"exclude\": ${exclude}, \"links\": ${links}, \"floors\": [${floors}]}")
endfunction()

# Writes the recorded layers as JSON to `path`.
function(ombrel_write_layer_map path)
  get_property(layers GLOBAL PROPERTY OMBREL_LAYER_MAP)
  list(JOIN layers ",\n  " joined)
  file(GENERATE OUTPUT "${path}" CONTENT "{\"layers\": [\n  ${joined}\n]}\n")
endfunction()

# The headers precompiled for a target (OMBREL_PCH): the standard library's
# that most files include, Qt's for the layers over Qt, its widgets' for the
# window, GoogleTest's for the test programs. Only headers every user of a
# set includes anyway belong here: a file still includes what it uses.
set(OMBREL_PCH_STD <algorithm> <cstdint> <functional> <map> <memory> <sstream> <string> <vector>)
set(OMBREL_PCH_QT <QCoreApplication> <QDebug> <QDir> <QFile> <QFileInfo> <QObject> <QString> <QStringList>)
set(OMBREL_PCH_WIDGETS <QWidget> <QLabel> <QPushButton> <QVBoxLayout> <QMouseEvent> <QPixmap>)
set(OMBREL_PCH_TEST <gtest/gtest.h>)
set(OMBREL_PCH_QT_TEST <QSignalSpy> <QTemporaryDir>)

# Precompiles, for `target`, the header sets named (STD, QT, WIDGETS, TEST,
# QT_TEST).
function(ombrel_precompile target)
  if(NOT OMBREL_PCH)
    return()
  endif()
  set(headers)
  foreach(set IN LISTS ARGN)
    list(APPEND headers ${OMBREL_PCH_${set}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# One static library per layer. The sources of a layer are every .cpp/.h
# below its folders (relative to src/); EXCLUDE drops folders (or single
# files) that belong to another target. Adding a file needs no edit here.
#
# FLOORS (optional) stacks the layer's own folders, lowest first: one item a
# floor, its folders (relative to src/) joined by commas. The layering test
# then holds every include inside the layer to its own folder or a lower
# floor.
function(ombrel_add_layer name)
  cmake_parse_arguments(L "AUTOMOC" "" "DIRS;EXCLUDE;LINKS;RESOURCES;PCH;FLOORS" ${ARGN})
  _ombrel_record_layer(${name} DIRS ${L_DIRS} EXCLUDE ${L_EXCLUDE} LINKS ${L_LINKS} FLOORS ${L_FLOORS})
  set(sources)
  foreach(dir IN LISTS L_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp"
      "${CMAKE_SOURCE_DIR}/src/${dir}/*.c"
      "${CMAKE_SOURCE_DIR}/src/${dir}/*.h"
      "${CMAKE_SOURCE_DIR}/src/${dir}/*.hpp"
      "${CMAKE_SOURCE_DIR}/src/${dir}/*.ui")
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
  # PCH: the header sets precompiled for the layer (ombrel_precompile).
  if(L_PCH)
    ombrel_precompile(${name} ${L_PCH})
  endif()
  if(L_AUTOMOC)
    # Designer forms (".ui" beside the source that includes "ui_<form>.h")
    # are generated with the layer; their headers are visible to its users.
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON AUTOUIC ON)
    set(forms ${sources})
    list(FILTER forms INCLUDE REGEX "\\.ui$")
    if(forms)
      target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/include")
    endif()
  endif()
endfunction()

# A program: one source file over the layers it links.
function(ombrel_add_program name source)
  cmake_parse_arguments(P "" "" "LINKS" ${ARGN})
  _ombrel_record_layer(${name} FILES ${source} LINKS ${P_LINKS})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${P_LINKS})
endfunction()

# One GoogleTest executable per layer: every .cpp below tests/<layer>/.
function(ombrel_add_tests layer)
  cmake_parse_arguments(T "AUTOMOC;QT_MAIN;QT_GUI_MAIN" "" "LINKS" ${ARGN})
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
  elseif(T_QT_GUI_MAIN)
    # A QApplication lives for the whole run (tests/common/QtGuiTestMain.cpp).
    target_sources(${exe} PRIVATE "${CMAKE_SOURCE_DIR}/tests/common/QtGuiTestMain.cpp")
    target_link_libraries(${exe} PRIVATE Qt5::Widgets Qt5::Test)
  else()
    target_link_libraries(${exe} PRIVATE GTest::gtest_main)
  endif()
  if(T_AUTOMOC)
    set_target_properties(${exe} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
  target_compile_definitions(${exe} PRIVATE OMBREL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  # GoogleTest's headers and the standard library's are most of what a test
  # file compiles; Qt's too where the run has a Qt application.
  if(T_QT_GUI_MAIN)
    ombrel_precompile(${exe} STD QT WIDGETS TEST QT_TEST)
  elseif(T_QT_MAIN)
    ombrel_precompile(${exe} STD QT TEST QT_TEST)
  else()
    ombrel_precompile(${exe} STD TEST)
  endif()
  # One CTest test per GoogleTest suite, listed after each build of the
  # program (cmake/OmbrelListSuites.cmake).
  set(suites "${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake")
  add_custom_command(TARGET ${exe} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DEXE=$<TARGET_FILE:${exe}>" "-DOUT=${suites}"
            "-DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}"
            "-DENV=QT_QPA_PLATFORM=offscreen|LC_ALL=C.UTF-8|LANG=C.UTF-8"
            -P "${PROJECT_SOURCE_DIR}/cmake/OmbrelListSuites.cmake"
    VERBATIM)
  set(loader "${CMAKE_CURRENT_BINARY_DIR}/${exe}_include.cmake")
  file(WRITE "${loader}"
    "if(EXISTS [=[${suites}]=])\n  include([=[${suites}]=])\nelse()\n"
    "  add_test([=[${exe}_NOT_BUILT]=] [=[${exe}_NOT_BUILT]=])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${loader}")
endfunction()

# Compiles the files of test program `target` in batches of `size` files
# (OMBREL_UNITY): the files of a batch are included one after another in one
# source, so that the headers and template instantiations they share are
# compiled once per batch instead of once per file. The files of one program
# therefore keep their file-local names (anonymous namespaces, statics)
# distinct. SKIP names files compiled alone: those that are a heavy compile
# by themselves, so that no batch grows past 30 s or 1 GiB.
function(ombrel_unity target size)
  cmake_parse_arguments(U "" "" "SKIP" ${ARGN})
  if(NOT OMBREL_UNITY OR NOT TARGET ${target})
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${size})
  foreach(file IN LISTS U_SKIP)
    set_source_files_properties("${CMAKE_SOURCE_DIR}/tests/${file}" TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A class deriving from a fixture in an anonymous namespace is fine in
    # its own file; included into a batch it looks to GCC as though it were
    # defined in a header.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
