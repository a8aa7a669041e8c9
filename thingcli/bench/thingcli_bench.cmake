suite_add_benchmark(thingcli_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/thingcli_bench.cpp
  LIBS zaziv_test_support suite_test_support)
if(TARGET thingcli_bench)
  add_dependencies(thingcli_bench thingcli)
endif()
