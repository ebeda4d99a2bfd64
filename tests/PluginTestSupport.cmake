# The support libraries of the processor and editor tests, which link the
# plug-in's shared code (JUCE compiled once) and run with a JUCE message manager.
file(GLOB KQV_PROCESSOR_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/processor/support/*.cpp)
list(FILTER KQV_PROCESSOR_TEST_SUPPORT EXCLUDE REGEX "(Test|/PrepareXDisplay)\\.cpp$")
add_library(kqv_processor_test_support STATIC ${KQV_PROCESSOR_TEST_SUPPORT})
target_include_directories(kqv_processor_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/processor
    $<TARGET_PROPERTY:KQV1x,INCLUDE_DIRECTORIES>)
# The same JUCE configuration as the shared code, without compiling JUCE again.
target_compile_definitions(kqv_processor_test_support PUBLIC $<TARGET_PROPERTY:KQV1x,COMPILE_DEFINITIONS>)
target_link_libraries(kqv_processor_test_support PUBLIC KQV1x GTest::gtest)
target_compile_definitions(kqv_processor_test_support PUBLIC
    KQV_VST3_MODULE="$<TARGET_FILE:KQV1x_VST3>"
    KQV_STANDALONE_PROGRAM="$<TARGET_FILE:KQV1x_Standalone>")

find_package(X11 REQUIRED)
target_link_libraries(kqv_processor_test_support PUBLIC X11::X11)

# Before the tests that run with an X display (fixture x_display), one
# client makes the window-manager atoms that the framework needs for its
# windows on the run's display; tools/with-x-display's server keeps them.
add_executable(kqv_prepare_x_display ${CMAKE_CURRENT_SOURCE_DIR}/processor/support/PrepareXDisplay.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/processor/support/WindowManagerAtoms.cpp)
target_link_libraries(kqv_prepare_x_display PRIVATE X11::X11)
kqv_set_warnings(kqv_prepare_x_display)
add_dependencies(kqv_processor_test_support kqv_prepare_x_display)
add_test(NAME PrepareXDisplay COMMAND kqv_prepare_x_display)
set_tests_properties(PrepareXDisplay PROPERTIES FIXTURES_SETUP x_display TIMEOUT 60)

# The front panel, its skins and controls. The skin tests read the skins
# kqv_artwork drew into the build folder, and draw them again to see that
# the drawing gives the same bytes.
add_library(kqv_editor_test_support INTERFACE)
target_link_libraries(kqv_editor_test_support INTERFACE kqv_processor_test_support kqv_test_pictures)
target_compile_definitions(kqv_editor_test_support INTERFACE
    KQV_ARTWORK_DIR="${KQV_ARTWORK_DIR}"
    KQV_ARTWORK_PROGRAM="$<TARGET_FILE:kqv_artwork>"
    KQV_FRONT_PANEL_PICTURE="${CMAKE_BINARY_DIR}/front-panel.png")
