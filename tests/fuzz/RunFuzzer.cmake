# Runs one fuzz target for a bounded time on a fresh copy of its seeds, so the
# seeds in the tree stay as they are and every run starts from them alone.
# Fails on any finding; libFuzzer names the file in WORK that reproduces it.
#   cmake -DFUZZER=<target> -DSEEDS=<dir> -DWORK=<dir> -P RunFuzzer.cmake
file(REMOVE_RECURSE ${WORK})
file(COPY ${SEEDS}/ DESTINATION ${WORK}/corpus)

execute_process(
    COMMAND ${FUZZER} -max_total_time=45 -timeout=10 -rss_limit_mb=2048
            -print_final_stats=1 -artifact_prefix=${WORK}/ ${WORK}/corpus
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} found a fault (exit ${result})")
endif()
