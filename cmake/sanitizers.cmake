# The two checking trees of the same sources:
#   VELMORA_SANITIZE  the program and every test under AddressSanitizer and UndefinedBehaviorSanitizer
#                     (g++, build-asan/, ./test.sh --sanitize)
#   VELMORA_FUZZ      the libFuzzer programs of tests/fuzz and only what they link (clang, build-fuzz/,
#                     ./test.sh --fuzz)
option(VELMORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VELMORA_FUZZ "Build the libFuzzer programs of tests/fuzz (needs clang)" OFF)
if(VELMORA_SANITIZE OR VELMORA_FUZZ)
    # Undefined behaviour stops the program like a memory error does: a finding must fail its test.
    set(velmora_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    if(VELMORA_FUZZ)
        # clang 14 cannot emit the function-type check into a coroutine ("Cannot represent a
        # difference across sections"); g++ has no such check, so both trees check the same.
        list(APPEND velmora_sanitizer_flags -fsanitize=fuzzer-no-link -fno-sanitize=function)
        # Warnings are settled by the g++ build; clang's own set is no gate here.
        target_compile_options(velmora_common INTERFACE -Wno-error)
        # Our shared libraries leave the sanitizer and fuzzer symbols to the fuzz program that
        # loads them; rlottie's package would forbid any undefined symbol in whatever links it.
        set_property(TARGET rlottie::rlottie PROPERTY INTERFACE_LINK_LIBRARIES "")
    else()
        # The checks need line tables, not the optimiser's last pass nor local variables: -O1 -g1
        # builds the whole suite about a third faster than the release flags, with the same findings.
        list(APPEND velmora_sanitizer_flags -O1 -g1)
    endif()
    add_compile_options(${velmora_sanitizer_flags})
    add_link_options(-fsanitize=address,undefined)
endif()
