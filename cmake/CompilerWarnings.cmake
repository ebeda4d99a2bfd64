# Warnings for the project's own targets (never for JUCE's sources).
function(kqv_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
