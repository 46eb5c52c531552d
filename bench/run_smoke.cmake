# One smoke run of a benchmark, for the tests: it must build, finish and print
# its figures on a tiny association; no time is judged (speed is measured by
# running the benchmarks on their own, on a full-size association).
#   cmake -DGENERATOR=<kr_generate> -DFOLDER=<dir> -P run_smoke.cmake
#       makes the tiny association in FOLDER (anew);
#   cmake -DBENCH=<program> -DSOURCE=<association> -DFOLDER=<dir>
#         [-DARGS=a|b] [-DIN_FOLDER=ON] -P run_smoke.cmake
#       runs the program on a fresh copy of the association in FOLDER; "@FOLDER@"
#       in ARGS stands for that copy, and IN_FOLDER runs the program inside it.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${FOLDER}")
if(GENERATOR)
  execute_process(
    COMMAND "${GENERATOR}" --folder "${FOLDER}" --members 60 --years 2 --seed 5
            --login smoke-login --dues smoke-dues
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the association was not made (${rc})")
  endif()
  return()
endif()

file(COPY "${SOURCE}/" DESTINATION "${FOLDER}")
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "@FOLDER@" "${FOLDER}" args "${args}")
set(where "${CMAKE_CURRENT_BINARY_DIR}")
if(IN_FOLDER)
  set(where "${FOLDER}")
endif()
execute_process(COMMAND "${BENCH}" ${args} WORKING_DIRECTORY "${where}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BENCH} ended with ${rc}")
endif()
string(STRIP "${out}" figures)
if(figures STREQUAL "")
  message(FATAL_ERROR "${BENCH} printed no figures")
endif()
file(REMOVE_RECURSE "${FOLDER}")
