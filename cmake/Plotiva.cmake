# Shared helpers: one static library per source folder, precompiled Qt headers.

set(PLOTIVA_PCH_HEADERS
  <QtCore/QString>
  <QtCore/QStringList>
  <QtCore/QVariant>
  <QtGui/QColor>
  <QtGui/QImage>
  <QtGui/QPainter>
  <algorithm>
  <functional>
  <memory>
  <optional>
  <variant>
  <vector>
)

function(plotiva_use_pch target)
  target_precompile_headers(${target} PRIVATE ${PLOTIVA_PCH_HEADERS})
endfunction()

# plotiva_library(<folder> DEPS <targets...>): builds every source of the folder.
function(plotiva_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(plotiva_${name} STATIC ${sources})
  target_include_directories(plotiva_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(plotiva_${name} PUBLIC ${ARG_DEPS})
  plotiva_use_pch(plotiva_${name})
endfunction()

# plotiva_test(<folder> DEPS <targets...>): one test program per source folder,
# built from tests/<folder>/*.cpp and run by CTest.
function(plotiva_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    return() # a test folder without tests yet
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE plotiva_testsupport ${ARG_DEPS})
  # GoogleTest's EXPECT macros under a bare if read as a dangling else to GCC.
  target_compile_options(test_${name} PRIVATE -Wno-dangling-else)
  plotiva_use_pch(test_${name})
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PLOTIVA_TEST_OUTPUT=${PROJECT_BINARY_DIR}/test-output"
    TIMEOUT 900)
endfunction()
