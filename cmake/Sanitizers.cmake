if(KQV_SANITIZE)
    set(KQV_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${KQV_SANITIZER_FLAGS})
    add_link_options(${KQV_SANITIZER_FLAGS})
endif()

# Coverage instrumentation of all code for the libFuzzer targets.
if(KQV_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
