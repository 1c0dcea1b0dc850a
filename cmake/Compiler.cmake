# Language level, warnings, sanitizers, and the instruction level of each source file.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Werror)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-fconstexpr-steps=100000000) # the code tables are built at compile time
endif()

# A 32-bit caller may keep the stack aligned to four bytes only, as Windows does and as the System V convention did
# before SSE. Functions that keep 16-byte values on the stack then align it themselves.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_compile_options(-mincoming-stack-boundary=2)
endif()

if(QUMO_SANITIZERS)
    add_compile_options(-fsanitize=${QUMO_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${QUMO_SANITIZERS})
endif()

# g++ 12.2, from -O1 up, may delete the store of a ninth vector argument, which goes on the stack, where the same value
# went to the same slot before an earlier call and the calls between were found pure: those calls overwrite the slot
# with their return address, and the callee reads what they left there. With no function taken to be pure, the store
# stays. So every g++ build takes the flag: the optimised ones, the sanitizers', the 32-bit one and those for Windows
# (clang, which builds the fuzzers, does not). Built for x86-64 Linux, the program below exits with 1 at -O1, -O2, -O3
# and -Os, and with 0 at -O0 or with the flag. Built with -m32 (-msse2), and for 64-bit Windows, which passes vectors by
# reference, it exits with 0 at every level, as there the ninth argument is not where the fault shows; they take the
# flag for the analysis that they share. The optimised builds were right without the flag only while no function of nine
# vectors by value stayed out of line, as the sanitizers' -O1 keeps small functions; those of the library are inline
# always besides. The flag can go once this exits with 0 at every level, built with g++:
#   #include <emmintrin.h>
#   using V = __m128i;
#   [[gnu::noinline]] V ld(const char* p) { return _mm_loadu_si128((const V*)p); }
#   [[gnu::noinline]] V sum(V a, V b, V c, V d, V e, V f, V g, V h, V i) {
#       return a + b + c + d + e + f + g + h + i;
#   }
#   int main() {
#       const char z[24] = {};
#       const V k = _mm_set1_epi8(1);
#       V x = sum(ld(z), ld(z + 1), ld(z + 2), ld(z + 3), ld(z + 4), ld(z + 5), ld(z + 6), ld(z + 7), k);
#       V y = sum(ld(z + 8), ld(z + 7), ld(z + 6), ld(z + 5), ld(z + 4), ld(z + 3), ld(z + 2), ld(z + 1), k);
#       return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) != 0xffff;
#   }
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fno-ipa-pure-const)
endif()

# Adds source files to a target. A file named after an instruction level (idct_mmx.cpp, idct_sse2.cpp) is compiled
# for that level, every other file for the baseline processor.
function(qumo_sources target)
    set(flags_mmx -mmmx)
    set(flags_mmxext -mmmx -msse)
    set(flags_sse -mmmx -msse)
    set(flags_sse2 -mmmx -msse2)
    set(flags_sse3 -mmmx -msse3)
    target_sources(${target} PRIVATE ${ARGN})
    foreach(file IN LISTS ARGN)
        if(file MATCHES "(^|[_/])(mmx|mmxext|sse|sse2|sse3)\\.cpp$")
            set_source_files_properties(${file} TARGET_DIRECTORY ${target}
                PROPERTIES COMPILE_OPTIONS "${flags_${CMAKE_MATCH_2}}")
        endif()
    endforeach()
endfunction()
