# What keeps a clean build cheap, beside the precompiled headers.
#
# Unity builds: each library, test program and benchmark compiles its sources
# in batches, one translation unit per batch, so the project's own headers and
# the templates they use are parsed and instantiated once per batch instead of
# once per file. Helpers private to a source file therefore need names of
# their own within their folder. Configure with -DPLUMORA_UNITY_BUILD=OFF (and
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON) to check that every file includes
# what it uses.
option(PLUMORA_UNITY_BUILD "Compile the sources of a target in batches" ON)
if(PLUMORA_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 12)
    # A class of a source file that holds a member of a type private to that
    # file is fine; GCC warns once the file is included into a batch.
    add_compile_options(-Wno-subobject-linkage)
endif()

# A fast linker where one is installed: mold, else lld. Both are Debian
# packages; without either the compiler's default linker is used.
include(CheckLinkerFlag)
foreach(linker IN ITEMS mold lld)
    string(TOUPPER ${linker} upper)
    check_linker_flag(CXX -fuse-ld=${linker} PLUMORA_HAS_${upper})
    if(PLUMORA_HAS_${upper})
        add_link_options(-fuse-ld=${linker})
        break()
    endif()
endforeach()
