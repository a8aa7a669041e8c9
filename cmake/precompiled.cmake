# Precompiled headers: the standard library, GoogleTest and the Qt headers
# that most sources include are compiled once per library, and once for all
# test programs, instead of once per source file. SUITE_PCH=OFF turns them
# off (the fuzz build has them off: clang and ccache do not share them well).
if(SUITE_FUZZERS)
  set(_suite_pch_default OFF)
else()
  set(_suite_pch_default ON)
endif()
option(SUITE_PCH "Use precompiled headers" ${_suite_pch_default})

set(SUITE_PCH_STD_HEADERS
  <algorithm> <cmath> <functional> <map> <memory> <stdexcept> <string> <vector>)
set(SUITE_PCH_QT_HEADERS
  <QApplication> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QHBoxLayout>
  <QLabel> <QObject> <QPushButton> <QSettings> <QString> <QStringList>
  <QVBoxLayout> <QWidget>)
set(SUITE_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# The headers as generator expressions for C++ sources only (a library may
# hold C files).
function(_suite_pch_cxx out)
  set(_list "")
  foreach(_header IN LISTS ARGN)
    string(REPLACE ">" "$<ANGLE-R>" _header "${_header}")
    list(APPEND _list "$<$<COMPILE_LANGUAGE:CXX>:${_header}>")
  endforeach()
  set(${out} "${_list}" PARENT_SCOPE)
endfunction()

# suite_precompile_qt(<target>): the Qt library or program <target> gets a
# precompiled header of its own (C++ sources only).
function(suite_precompile_qt target)
  if(NOT SUITE_PCH)
    return()
  endif()
  _suite_pch_cxx(_headers ${SUITE_PCH_STD_HEADERS} ${SUITE_PCH_QT_HEADERS})
  target_precompile_headers(${target} PRIVATE ${_headers})
endfunction()

# Two precompiled headers are shared by every test program: one with Qt for
# the programs that use it, one without. They are built by two object
# libraries compiled with the same flags as the test programs' objects.
if(SUITE_PCH AND SUITE_TESTS)
  set(_pch_stub ${CMAKE_BINARY_DIR}/generated/suite_pch_stub.cpp)
  file(CONFIGURE OUTPUT ${_pch_stub} CONTENT "// Compiled only to build the shared precompiled header.\n")
  add_library(suite_test_pch OBJECT ${_pch_stub})
  target_link_libraries(suite_test_pch PRIVATE GTest::gtest GTest::gmock)
  _suite_pch_cxx(_headers ${SUITE_PCH_STD_HEADERS} ${SUITE_PCH_TEST_HEADERS})
  target_precompile_headers(suite_test_pch PRIVATE ${_headers})
  if(SUITE_WITH_QT)
    add_library(suite_test_pch_qt OBJECT ${_pch_stub})
    target_link_libraries(suite_test_pch_qt PRIVATE GTest::gtest GTest::gmock Qt5::Widgets)
    _suite_pch_cxx(_headers ${SUITE_PCH_STD_HEADERS} ${SUITE_PCH_TEST_HEADERS} ${SUITE_PCH_QT_HEADERS})
    target_precompile_headers(suite_test_pch_qt PRIVATE ${_headers})
  endif()
endif()
