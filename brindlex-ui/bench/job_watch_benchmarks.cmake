if(TARGET brindlex_standin_core)
  suite_add_benchmark(brindlex-ui-job-watch-bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/job_watch_bench.cpp
    LIBS brindlex-ui brindlex_standin_core)
endif()
