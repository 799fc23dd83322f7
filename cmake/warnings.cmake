# Warnings of the house style, as errors, for the project's own targets.
function(ks_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion
    -Wimplicit-fallthrough -Werror)
endfunction()
