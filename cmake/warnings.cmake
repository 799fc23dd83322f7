# Warnings of the house style, as errors, for the project's own targets.
function(ks_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion
    -Wimplicit-fallthrough -Werror)
  # clang's -Wconversion also warns of sign changes, which g++'s does not:
  # the fuzz build (clang) takes the warnings the other builds take.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE -Wno-sign-conversion)
  endif()
endfunction()
