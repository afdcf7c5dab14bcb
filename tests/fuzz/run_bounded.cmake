# One short, repeatable fuzz run for ctest: a fixed seed, a bounded number of inputs, the seeds read
# from the tree and new inputs kept in a scratch folder that starts empty each time.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/findings)
execute_process(COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -timeout=10 -rss_limit_mb=2048 -artifact_prefix=${WORK}/findings/
                        ${WORK}/corpus ${SEEDS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzz target reported a fault; the input is in ${WORK}/findings")
endif()
