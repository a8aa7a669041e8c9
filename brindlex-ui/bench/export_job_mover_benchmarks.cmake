if(TARGET brindlex_standin_core)
  suite_add_benchmark(brindlex-ui-export-job-mover-bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/export_job_mover_bench.cpp
    LIBS brindlex-ui brindlex_standin_core)
endif()
