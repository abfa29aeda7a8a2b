# Sanitizer and fuzzing builds. Each applies to every target of the build folder, so the
# libraries under test are instrumented along with the programs that drive them.
#   PELORIN_SANITIZE=address  AddressSanitizer + UndefinedBehaviorSanitizer, stop at the first report
#   PELORIN_SANITIZE=thread   ThreadSanitizer
#   PELORIN_FUZZ=ON           libFuzzer targets under tests/fuzz (clang only), with ASan + UBSan
# All three also build with _GLIBCXX_ASSERTIONS (bounds-checked container reads).
set(PELORIN_SANITIZE "" CACHE STRING "Sanitizer build: address (with undefined) or thread")
set_property(CACHE PELORIN_SANITIZE PROPERTY STRINGS "" address thread)
option(PELORIN_FUZZ "Build the libFuzzer targets in tests/fuzz (needs clang)" OFF)

if(PELORIN_FUZZ AND NOT PELORIN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "PELORIN_FUZZ brings its own sanitizers; leave PELORIN_SANITIZE empty")
endif()

set(pelorin_sanitizer_flags "")
if(PELORIN_SANITIZE STREQUAL "address")
  set(pelorin_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(PELORIN_SANITIZE STREQUAL "thread")
  set(pelorin_sanitizer_flags -fsanitize=thread)
elseif(NOT PELORIN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "PELORIN_SANITIZE must be address or thread, not '${PELORIN_SANITIZE}'")
endif()

if(PELORIN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PELORIN_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
  endif()
  # Libraries get coverage hooks only; each fuzz target links libFuzzer's main itself.
  set(pelorin_sanitizer_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
endif()

if(pelorin_sanitizer_flags)
  # -O1 and line tables only: instrumented code compiles several times slower, and reports
  # need no more than file and line.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(pelorin_debug_level -gline-tables-only)
  else()
    set(pelorin_debug_level -g1)
  endif()
  add_compile_options(${pelorin_sanitizer_flags} -fno-omit-frame-pointer -O1 ${pelorin_debug_level})
  add_link_options(${pelorin_sanitizer_flags})
  # The standard library's own checks: an index past a container's end aborts the test at
  # once instead of reading whatever the freed storage still holds.
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()
