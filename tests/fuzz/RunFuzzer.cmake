# Runs one fuzz target on every input of its stored corpus, then goes on
# fuzzing from there for a bounded time. What it finds goes to WORK/new, so
# the corpus in the tree stays as it is; scripts/fuzz-long.sh merges finds in.
# Fails on any finding; libFuzzer names the file in WORK that reproduces it.
#   cmake -DFUZZER=<target> -DCORPUS=<dir> -DWORK=<dir> -DSECONDS=<n> -P RunFuzzer.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/new)

# The corpus first: libFuzzer runs each of its inputs before it mutates any.
execute_process(
    COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
            -print_final_stats=1 -artifact_prefix=${WORK}/ ${WORK}/new ${CORPUS}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} found a fault (exit ${result})")
endif()
