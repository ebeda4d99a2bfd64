# The ThreadSanitizer tree: the processor and editor concurrency tests, each
# its own program, with the test support they link. Nothing here depends on
# the deliverables, so neither the VST3 bundle nor the standalone is built.
include(${CMAKE_CURRENT_SOURCE_DIR}/PluginTestSupport.cmake)
kqv_thread_sanitize(kqv_processor_test_support)

add_custom_target(kqv_concurrency_tests)
file(GLOB_RECURSE concurrency_tests CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/processor/*ConcurrencyTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/editor/*ConcurrencyTest.cpp)
foreach(test_file ${concurrency_tests})
    get_filename_component(test_name ${test_file} NAME_WE)
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${test_file})
    get_filename_component(folder ${relative} DIRECTORY)
    string(REPLACE "/" "_" target ${folder}_${test_name})
    add_executable(${target} ${test_file})
    target_link_libraries(${target} PRIVATE kqv_editor_test_support GTest::gtest)
    kqv_thread_sanitize(${target})
    kqv_set_warnings(${target})
    add_dependencies(kqv_concurrency_tests ${target})
    # A report stops the program, which fails its test.
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120
        PROPERTIES TIMEOUT 600 LABELS concurrency FIXTURES_REQUIRED x_display
        ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1")
endforeach()
