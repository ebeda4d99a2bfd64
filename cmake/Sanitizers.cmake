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
# instruments the project's code (the engine, the file-format libraries, the
# processor, editor and panels, the tests) and builds only the tests that
# run the audio thread beside the message thread. The framework's modules and
# the build-time generators are compiled as in the Release tree, so a shared
# compiler cache gives them to this tree without compiling them again; the
# sanitizer's runtime still sees their locks. Everything links the runtime.
option(KQV_TSAN "Build the concurrency tests with ThreadSanitizer" OFF)
set(KQV_TSAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer -g1)
if(KQV_TSAN)
    add_link_options(-fsanitize=thread)
endif()
function(kqv_thread_sanitize target)
    if(KQV_TSAN)
        target_compile_options(${target} PRIVATE ${KQV_TSAN_FLAGS})
    endif()
endfunction()
# The same for some sources of a target only.
function(kqv_thread_sanitize_sources)
    if(KQV_TSAN)
        set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${KQV_TSAN_FLAGS}")
    endif()
endfunction()
