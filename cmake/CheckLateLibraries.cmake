# cmake -DPROGRAM=<file> -DOBJDUMP=<objdump> -P CheckLateLibraries.cmake
# Fails when the program links a library that it loads when first needed.
set(late "poppler|qpdf|canberra|hunspell|libzip")
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed OR NOT dump MATCHES "NEEDED")
    message(FATAL_ERROR "Could not read the libraries ${PROGRAM} links")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${dump}")
set(linked "")
foreach(entry IN LISTS needed)
    string(REGEX REPLACE "^NEEDED +" "" name "${entry}")
    if(name MATCHES "${late}")
        list(APPEND linked ${name})
    endif()
endforeach()
if(linked)
    message(FATAL_ERROR "${PROGRAM} links ${linked}, which it should load only when first "
            "needed")
endif()
