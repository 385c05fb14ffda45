# The packages the build needs, found all at once. Whatever is missing is
# reported together, one line each, in the form
#   Plumora: missing <what the build looked for> (Debian package <name>)
# which scripts/install-deps.sh reads after installing, to name any package
# its list lacks.

# What the build looks for, and the Debian 12 package that provides it.
set(_plumora_debian_packages
    Qt6=qt6-base-dev Qt6Core=qt6-base-dev Qt6Gui=qt6-base-dev Qt6DBus=qt6-base-dev
    Qt6Widgets=qt6-base-dev Qt6Network=qt6-base-dev Qt6PrintSupport=qt6-base-dev
    Qt6Test=qt6-base-dev Qt6OpenGLWidgets=qt6-base-dev Qt6OpenGL=libqt6opengl6-dev
    Qt6Svg=qt6-svg-dev Qt6Pdf=qt6-pdf-dev Qt6PdfWidgets=qt6-pdf-dev Qt6Charts=qt6-charts-dev
    WrapOpenGL=libgl-dev OpenGL=libgl-dev XKB=libxkbcommon-dev
    WrapVulkanHeaders=libvulkan-dev Vulkan=libvulkan-dev
    PkgConfig=pkg-config poppler-qt6=libpoppler-qt6-dev poppler=libpoppler-dev libzip=libzip-dev
    libqpdf=libqpdf-dev hunspell=libhunspell-dev libcanberra=libcanberra-dev
    GTest=libgtest-dev GMock=libgmock-dev benchmark=libbenchmark-dev RapidJSON=rapidjson-dev
    OpenSSL=libssl-dev
    qtbase_it.qm=qt6-translations-l10n)

set(_plumora_missing "")

# Notes that the build lacks <name>, with the Debian package that has it.
function(plumora_missing name)
    set(package "")
    foreach(entry IN LISTS _plumora_debian_packages)
        if(entry MATCHES "^([^=]+)=(.+)$" AND CMAKE_MATCH_1 STREQUAL name)
            set(package " (Debian package ${CMAKE_MATCH_2})")
        endif()
    endforeach()
    list(APPEND _plumora_missing "Plumora: missing ${name}${package}")
    set(_plumora_missing ${_plumora_missing} PARENT_SCOPE)
endfunction()

# Walks the link interface of imported targets and notes every target named
# there that no package defined (a dependency that Qt looks for quietly,
# such as XKB::XKB, fails only here).
function(_plumora_check_interfaces)
    set(seen "")
    set(queue ${ARGN})
    while(queue)
        list(POP_FRONT queue target)
        if(target IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${target})
        if(NOT TARGET ${target})
            string(REGEX REPLACE "::.*$" "" name "${target}")
            plumora_missing(${name})
            continue()
        endif()
        get_target_property(imported ${target} IMPORTED)
        if(NOT imported)
            continue()
        endif()
        get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
        foreach(link IN LISTS links)
            if(link MATCHES "^\\$<TARGET_NAME_IF_EXISTS:(.+)>$")
                continue() # wanted only where present
            elseif(link MATCHES "^\\$<LINK_ONLY:(.+)>$")
                set(link ${CMAKE_MATCH_1})
            endif()
            if(link MATCHES "::")
                list(APPEND queue ${link})
            endif()
        endforeach()
    endwhile()
    set(_plumora_missing ${_plumora_missing} PARENT_SCOPE)
endfunction()

set(PLUMORA_QT_COMPONENTS Core Gui DBus Widgets Network Svg PrintSupport Pdf PdfWidgets Charts
    Test)
# Optional to Qt, so that it looks for every component instead of stopping at
# the first one missing; each is checked below.
find_package(Qt6 6.4 QUIET OPTIONAL_COMPONENTS ${PLUMORA_QT_COMPONENTS})
if(NOT Qt6_DIR)
    plumora_missing(Qt6)
else()
    foreach(component IN LISTS PLUMORA_QT_COMPONENTS)
        if(NOT Qt6${component}_FOUND)
            # Qt says why: the component itself, or a package it depends on.
            set(reason "${Qt6${component}_NOT_FOUND_MESSAGE}")
            if(reason MATCHES "dependency ([A-Za-z0-9_]+) could not be found")
                plumora_missing(${CMAKE_MATCH_1})
            else()
                plumora_missing(Qt6${component})
            endif()
        endif()
    endforeach()
    set(qt_targets)
    foreach(component IN LISTS PLUMORA_QT_COMPONENTS)
        if(Qt6${component}_FOUND)
            list(APPEND qt_targets Qt6::${component})
        endif()
    endforeach()
    _plumora_check_interfaces(${qt_targets})
endif()

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(POPPLER_QT6 QUIET IMPORTED_TARGET poppler-qt6)
    if(NOT POPPLER_QT6_FOUND)
        plumora_missing(poppler-qt6)
    endif()
    pkg_check_modules(LIBZIP QUIET IMPORTED_TARGET libzip)
    if(NOT LIBZIP_FOUND)
        plumora_missing(libzip)
    endif()
    # qpdf writes the PDF reader's annotations into the files.
    pkg_check_modules(QPDF QUIET IMPORTED_TARGET libqpdf)
    if(NOT QPDF_FOUND)
        plumora_missing(libqpdf)
    endif()
    # Hunspell checks the spelling of the editor's text.
    pkg_check_modules(HUNSPELL QUIET IMPORTED_TARGET hunspell)
    if(NOT HUNSPELL_FOUND)
        plumora_missing(hunspell)
    endif()
    # libcanberra plays the desktop sound theme's sounds.
    pkg_check_modules(CANBERRA QUIET IMPORTED_TARGET libcanberra)
    if(NOT CANBERRA_FOUND)
        plumora_missing(libcanberra)
    endif()
else()
    plumora_missing(PkgConfig)
endif()

# The library file's streaming reader, headers only.
find_package(RapidJSON 1.1 QUIET)
if(NOT RapidJSON_FOUND)
    plumora_missing(RapidJSON)
endif()

if(PLUMORA_BUILD_TESTS)
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
        plumora_missing(GTest)
    elseif(NOT TARGET GTest::gmock)
        plumora_missing(GMock)
    endif()
    # The PDF tests sign a file with a certificate they make, as a signing
    # program would, to check that annotating it keeps the signature valid.
    find_package(OpenSSL 3 QUIET COMPONENTS Crypto)
    if(NOT OpenSSL_FOUND)
        plumora_missing(OpenSSL)
    endif()
    # The tests check that Qt's own texts are Italian.
    if(Qt6Core_FOUND)
        get_target_property(qmake Qt6::qmake LOCATION)
        execute_process(COMMAND ${qmake} -query QT_INSTALL_TRANSLATIONS
                        OUTPUT_VARIABLE qt_translations OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT EXISTS "${qt_translations}/qtbase_it.qm")
            plumora_missing(qtbase_it.qm)
        endif()
    endif()
endif()
if(PLUMORA_BUILD_BENCHMARKS)
    find_package(benchmark QUIET)
    if(NOT benchmark_FOUND)
        plumora_missing(benchmark)
    endif()
endif()

if(_plumora_missing)
    list(REMOVE_DUPLICATES _plumora_missing)
    foreach(line IN LISTS _plumora_missing)
        message(NOTICE "${line}")
    endforeach()
    message(FATAL_ERROR "Packages the build needs are missing (listed above). "
            "On Debian 12, scripts/install-deps.sh installs them.")
endif()
