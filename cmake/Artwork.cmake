# Embedding generated artwork in the shared code.
#
#   kqv_embed_artwork(<target> NAMESPACE <ns> HEADER <name.h> FILES <relative paths...>)
#
# makes a JUCE binary-data library <target> of the listed files, given by
# their paths below ${KQV_ARTWORK_DIR}, drawn by kqv_artwork at build time.
# JUCE's binary-data step wants its files when CMake runs; empty stand-ins
# take their place until kqv_artwork has drawn them.
function(kqv_embed_artwork target)
    cmake_parse_arguments(ARG "" "NAMESPACE;HEADER" "FILES" ${ARGN})
    set(paths)
    foreach(relative ${ARG_FILES})
        set(path ${KQV_ARTWORK_DIR}/${relative})
        if(NOT EXISTS ${path})
            get_filename_component(dir ${path} DIRECTORY)
            file(MAKE_DIRECTORY ${dir})
            file(WRITE ${path} "")
        endif()
        list(APPEND paths ${path})
    endforeach()
    juce_add_binary_data(${target} NAMESPACE ${ARG_NAMESPACE} HEADER_NAME ${ARG_HEADER} SOURCES ${paths})
    add_custom_command(
        OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode/BinaryData1.cpp
        APPEND
        DEPENDS ${KQV_ARTWORK_STAMP})
    add_dependencies(${target} kqv_artwork_files)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
