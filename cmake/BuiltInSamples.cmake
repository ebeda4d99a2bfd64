# The built-in sample sets: kqv_generator writes them at build time into
# ${KQV_GENERATED_DIR}/builtin/, and JUCE's binary-data step embeds them in the
# static library KqvBuiltInSamples (namespace KqvBuiltInSamples, header
# KqvBuiltInSamples.h), which the shared code links. The processor finds a
# file by its name (processor/samples/BuiltInSamples.cpp).

# Names of the generated files, in the naming the generator uses.
function(kqv_two_digits value out)
    if(value LESS 10)
        set(${out} "0${value}" PARENT_SCOPE)
    else()
        set(${out} "${value}" PARENT_SCOPE)
    endif()
endfunction()

set(KQV_BUILTIN_SAMPLE_NAMES bd909_body.wav bd909_click.wav)
foreach(index 0 2 3 4 5 6 7 8 9 10 11 12)
    kqv_two_digits(${index} nn)
    list(APPEND KQV_BUILTIN_SAMPLE_NAMES set909_${nn}.wav)
endforeach()
foreach(index RANGE 0 15)
    kqv_two_digits(${index} nn)
    list(APPEND KQV_BUILTIN_SAMPLE_NAMES set505_${nn}.wav)
endforeach()
foreach(index RANGE 0 14)
    kqv_two_digits(${index} nn)
    list(APPEND KQV_BUILTIN_SAMPLE_NAMES set707_${nn}.wav)
endforeach()
foreach(index 15 16 17 18 19 20 21 22 23 25 26 28 29)
    list(APPEND KQV_BUILTIN_SAMPLE_NAMES set727_${index}.wav)
endforeach()
list(APPEND KQV_BUILTIN_SAMPLE_NAMES set727_24.aiff)
# Layer player : its sample pairs (pair 3 of layer 14 reuses the file of pair 2).
foreach(entry 0:0 1:0 2:0 3:0,1,2,3 4:0,1 5:0,1,2,3 6:0,1,2,3 7:0 8:0,1
              10:0 11:0 12:0 13:0 14:0,1,2,4,5,6,7 15:0 16:0 17:0 18:0)
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 layer)
    list(GET parts 1 pairs)
    string(REPLACE "," ";" pairs ${pairs})
    kqv_two_digits(${layer} nn)
    foreach(pair ${pairs})
        list(APPEND KQV_BUILTIN_SAMPLE_NAMES layer${nn}_${pair}.wav)
    endforeach()
endforeach()

set(KQV_BUILTIN_SAMPLE_DIR ${KQV_GENERATED_DIR}/builtin)
set(KQV_BUILTIN_SAMPLE_STAMP ${KQV_GENERATED_DIR}/builtin.stamp)
set(KQV_BUILTIN_SAMPLE_FILES)
file(MAKE_DIRECTORY ${KQV_BUILTIN_SAMPLE_DIR})
foreach(name ${KQV_BUILTIN_SAMPLE_NAMES})
    set(path ${KQV_BUILTIN_SAMPLE_DIR}/${name})
    # JUCE's binary-data step wants its files to exist when CMake runs; the
    # generator replaces these empty stand-ins before they are embedded.
    if(NOT EXISTS ${path})
        file(WRITE ${path} "")
    endif()
    list(APPEND KQV_BUILTIN_SAMPLE_FILES ${path})
endforeach()

add_custom_command(
    OUTPUT ${KQV_BUILTIN_SAMPLE_STAMP}
    COMMAND kqv_generator builtin ${KQV_GENERATED_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${KQV_BUILTIN_SAMPLE_STAMP}
    DEPENDS kqv_generator
    COMMENT "Generating the built-in sample sets"
    VERBATIM)
add_custom_target(kqv_builtin_samples DEPENDS ${KQV_BUILTIN_SAMPLE_STAMP})

juce_add_binary_data(KqvBuiltInSamples
    NAMESPACE KqvBuiltInSamples
    HEADER_NAME KqvBuiltInSamples.h
    SOURCES ${KQV_BUILTIN_SAMPLE_FILES})
# The binary-data step reads the files, so it runs again whenever the
# generator has written them.
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_KqvBuiltInSamples/JuceLibraryCode/BinaryData1.cpp
    APPEND
    DEPENDS ${KQV_BUILTIN_SAMPLE_STAMP})
add_dependencies(KqvBuiltInSamples kqv_builtin_samples)
set_target_properties(KqvBuiltInSamples PROPERTIES POSITION_INDEPENDENT_CODE ON)
