if(KQV_SANITIZE)
    set(KQV_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${KQV_SANITIZER_FLAGS})
    add_link_options(${KQV_SANITIZER_FLAGS})
endif()

# Coverage instrumentation of all code for the libFuzzer targets.
if(KQV_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# ThreadSanitizer for the concurrency tests: a build tree of its own that
# instruments the engine, the file-format libraries and the plug-in's shared
# code (JUCE included) and builds only the tests that run the audio thread
# beside the message thread. The build-time generators stay uninstrumented;
# everything links the sanitizer's runtime.
option(KQV_TSAN "Build the concurrency tests with ThreadSanitizer" OFF)
if(KQV_TSAN)
    add_link_options(-fsanitize=thread)
endif()
function(kqv_thread_sanitize target)
    if(KQV_TSAN)
        target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer -g1)
    endif()
endfunction()
