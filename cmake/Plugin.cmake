# The two deliverables, the VST3 plug-in and the standalone program, built by
# JUCE from one shared-code target (KQV1x). JUCE's modules are compiled once,
# into that target; the test programs link the same target.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(KQV_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)

# The project's own pictures, drawn at build time (resources/artwork).
add_subdirectory(${CMAKE_SOURCE_DIR}/resources/artwork ${CMAKE_BINARY_DIR}/resources/artwork)
include(${CMAKE_SOURCE_DIR}/cmake/Artwork.cmake)

juce_add_plugin(KQV1x
    PRODUCT_NAME "KQV1x"
    COMPANY_NAME "Corvanta"
    BUNDLE_ID "com.corvanta.kqv1x"
    PLUGIN_MANUFACTURER_CODE Crvt
    PLUGIN_CODE Kqv1
    FORMATS VST3 Standalone
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT TRUE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Instrument Drum Sampler Synth
    COPY_PLUGIN_AFTER_BUILD FALSE)

file(GLOB_RECURSE KQV_PLUGIN_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/processor/*.cpp ${CMAKE_SOURCE_DIR}/processor/*.h
    ${CMAKE_SOURCE_DIR}/editor/*.cpp ${CMAKE_SOURCE_DIR}/editor/*.h
    ${CMAKE_SOURCE_DIR}/panels/*.cpp ${CMAKE_SOURCE_DIR}/panels/*.h)
list(FILTER KQV_PLUGIN_SOURCES EXCLUDE REGEX "/processor/formats/|/editor/skin/formats/|/editor/images/decoding/")
target_sources(KQV1x PRIVATE ${KQV_PLUGIN_SOURCES})
target_include_directories(KQV1x PUBLIC ${CMAKE_SOURCE_DIR})

target_compile_definitions(KQV1x
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=1)

include(${CMAKE_SOURCE_DIR}/cmake/BuiltInSamples.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/DefaultSkin.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/PanelArt.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/TextScreenArt.cmake)

target_link_libraries(KQV1x
    PRIVATE
        KqvBuiltInSamples
        KqvDefaultSkin
        KqvPanelArt
        KqvPanelFonts
        KqvTextScreenArt
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_extra
        juce::juce_dsp
    PUBLIC
        kqv_engine
        kqv_formats
        kqv_skin_formats
        kqv_image_decoding
        PkgConfig::KQV_CODECS
        juce::juce_recommended_config_flags)
kqv_thread_sanitize_sources(${KQV_PLUGIN_SOURCES})

# Installing: the VST3 bundle where Linux hosts look for plug-ins, the
# standalone program into the prefix's bin folder, and the data folder's
# Patterns and Samples folders where the data-folder lookup finds them when
# nothing else is set (the generated data files go there too, see
# resources/CMakeLists.txt).
set(KQV_VST3_INSTALL_DIR "$ENV{HOME}/.vst3" CACHE PATH "Where the install step puts the VST3 plug-in")
install(DIRECTORY "$<TARGET_FILE_DIR:KQV1x_VST3>/../../"
    DESTINATION "${KQV_VST3_INSTALL_DIR}/KQV1x.vst3"
    USE_SOURCE_PERMISSIONS)
install(TARGETS KQV1x_Standalone RUNTIME DESTINATION bin)
install(DIRECTORY DESTINATION "${KQV_DATA_INSTALL_DIR}/Patterns")
install(DIRECTORY DESTINATION "${KQV_DATA_INSTALL_DIR}/Samples")
