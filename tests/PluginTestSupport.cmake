# The support libraries of the processor and editor tests, which link the
# plug-in's shared code (JUCE compiled once) and run with a JUCE message manager.
file(GLOB KQV_PROCESSOR_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/processor/support/*.cpp)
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

# The front panel, its skins and controls. The skin tests read the skins
# kqv_artwork drew into the build folder, and draw them again to see that
# the drawing gives the same bytes.
add_library(kqv_editor_test_support INTERFACE)
target_link_libraries(kqv_editor_test_support INTERFACE kqv_processor_test_support kqv_test_pictures)
target_compile_definitions(kqv_editor_test_support INTERFACE
    KQV_ARTWORK_DIR="${KQV_ARTWORK_DIR}"
    KQV_ARTWORK_PROGRAM="$<TARGET_FILE:kqv_artwork>"
    KQV_FRONT_PANEL_PICTURE="${CMAKE_BINARY_DIR}/front-panel.png")
