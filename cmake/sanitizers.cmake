# Checked builds of the native tree (./run test makes both):
#   -DKS_SANITIZE=ON  everything built with AddressSanitizer and
#                     UndefinedBehaviorSanitizer; the first report ends the
#                     program, so a test that trips one fails (build/asan);
#   -DKS_FUZZ=ON      the processing core and the fuzz targets of fuzz/,
#                     with clang's libFuzzer and the same sanitizers
#                     (build/fuzz; configure with CMAKE_CXX_COMPILER=clang++).
option(KS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KS_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(KS_SANITIZE OR KS_FUZZ)
  set(KS_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${KS_SANITIZER_FLAGS} -g)
  if(KS_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)  # coverage of the core guides the fuzzer
  endif()
  add_link_options(${KS_SANITIZER_FLAGS})
endif()
