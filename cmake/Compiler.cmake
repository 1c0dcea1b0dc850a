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
