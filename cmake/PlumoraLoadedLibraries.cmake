# C libraries the program loads by name the first time it needs them rather
# than links: it starts without them and what they bring. Their headers come
# from the package at build time; the file loaded is the one the build found
# (its SONAME), baked in as a compile definition.

# plumora_load_at_run_time(<target> <pkg prefix> <definition>)
#   Gives target the headers of the pkg-config package found under prefix
#   (as pkg_check_modules named it) and defines <definition> as the file
#   name of its library.
function(plumora_load_at_run_time target prefix definition)
    set(soname "")
    foreach(library IN LISTS ${prefix}_LINK_LIBRARIES)
        execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump
                        ERROR_QUIET RESULT_VARIABLE failed)
        if(NOT failed AND dump MATCHES "SONAME +([^\n ]+)")
            set(soname ${CMAKE_MATCH_1})
            break()
        endif()
    endforeach()
    if(NOT soname)
        message(FATAL_ERROR "Could not tell the file name of ${prefix}'s library from "
                "${${prefix}_LINK_LIBRARIES}")
    endif()
    target_include_directories(${target} SYSTEM PRIVATE ${${prefix}_INCLUDE_DIRS})
    target_compile_definitions(${target} PRIVATE ${definition}="${soname}")
endfunction()
