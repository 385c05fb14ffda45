# The program's libraries and the layering they keep.
#
# The headless core (src/model, src/store, src/platform) builds into
# plumora_core. Every folder of the interface builds into its own static
# library, plumora_<folder>, declared with plumora_ui_library() after every
# library it links. A library can link only libraries declared before it, so
# no two folders can ever depend on each other.
#
# Headers are found through include roots in the build tree, one per library,
# each holding a link to that library's own folders only. A file sees
# "<folder>/Header.h" for its own library and the libraries it links, and for
# no other: a core file that includes "appearance/Theme.h", or a sidebar file
# that includes "board/HomepageView.h" without linking the board, fails to
# compile.

set(PLUMORA_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include)
set_property(GLOBAL PROPERTY PLUMORA_UI_LIBRARIES "")

# Makes the include root of a library: a folder of links to the library's
# source folders, and nothing else.
function(_plumora_include_root name)
    set(root ${PLUMORA_INCLUDE_ROOTS}/${name})
    file(REMOVE_RECURSE ${root}) # removes the links, never what they point to
    file(MAKE_DIRECTORY ${root})
    foreach(folder IN LISTS ARGN)
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
endfunction()

function(_plumora_sources out)
    set(sources)
    foreach(folder IN LISTS ARGN)
        file(GLOB found CONFIGURE_DEPENDS src/${folder}/*.cpp src/${folder}/*.h
             src/${folder}/*.qrc)
        list(APPEND sources ${found})
    endforeach()
    list(FILTER sources EXCLUDE REGEX "src/app/main\\.cpp$")
    set_property(GLOBAL APPEND PROPERTY PLUMORA_ALL_SOURCES ${sources})
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# plumora_core_library(<folder>...): the headless core, made of these folders.
function(plumora_core_library)
    _plumora_sources(sources ${ARGN})
    add_library(plumora_core STATIC ${sources})
    _plumora_include_root(core ${ARGN})
    target_include_directories(plumora_core PUBLIC ${PLUMORA_INCLUDE_ROOTS}/core)
    target_link_libraries(plumora_core PUBLIC Qt6::Core Qt6::Gui Qt6::DBus Qt6::Network)
    plumora_precompile(plumora_core core)
    set(PLUMORA_CORE_FOLDERS ${ARGN} PARENT_SCOPE)
endfunction()

# plumora_ui_library(<folder> [LINKS <folder>...] [PACKAGES <target>...])
#   The library of src/<folder>. It links the core, Qt Widgets, the libraries
#   of the folders after LINKS (each declared before this one) and the
#   imported targets after PACKAGES (Qt6::Charts, PkgConfig::…).
function(plumora_ui_library folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS;PACKAGES")
    get_property(declared GLOBAL PROPERTY PLUMORA_UI_LIBRARIES)
    if(folder IN_LIST declared)
        message(FATAL_ERROR "plumora_ui_library(${folder}) is declared twice")
    endif()
    set(linked)
    foreach(used IN LISTS arg_LINKS)
        if(NOT used IN_LIST declared)
            message(FATAL_ERROR "plumora_ui_library(${folder}) links ${used}, which is not "
                    "declared before it: declare ${used} first (a folder may only use folders "
                    "below it)")
        endif()
        list(APPEND linked plumora_${used})
    endforeach()

    _plumora_sources(sources ${folder})
    add_library(plumora_${folder} STATIC ${sources})
    _plumora_include_root(${folder} ${folder})
    target_include_directories(plumora_${folder} PUBLIC ${PLUMORA_INCLUDE_ROOTS}/${folder})
    target_link_libraries(plumora_${folder} PUBLIC plumora_core Qt6::Widgets ${linked}
                          ${arg_PACKAGES})
    plumora_precompile(plumora_${folder} ui)
    set_property(GLOBAL APPEND PROPERTY PLUMORA_UI_LIBRARIES ${folder})
endfunction()

# The library a test folder or a benchmark links: the core for a core folder,
# else the folder's own library.
function(plumora_library_of folder out)
    if(folder IN_LIST PLUMORA_CORE_FOLDERS)
        set(${out} plumora_core PARENT_SCOPE)
        return()
    endif()
    get_property(declared GLOBAL PROPERTY PLUMORA_UI_LIBRARIES)
    if(NOT folder IN_LIST declared)
        message(FATAL_ERROR "No library for the folder ${folder}: declare it with "
                "plumora_ui_library() in the top CMakeLists.txt")
    endif()
    set(${out} plumora_${folder} PARENT_SCOPE)
endfunction()

# Checks, once every target exists, that no library was given a way around the
# layering afterwards: a link to a library declared later, or the whole source
# tree on its include path.
function(plumora_check_layering)
    get_property(declared GLOBAL PROPERTY PLUMORA_UI_LIBRARIES)
    set(below core)
    foreach(folder IN LISTS declared)
        get_target_property(links plumora_${folder} LINK_LIBRARIES)
        foreach(link IN LISTS links)
            if(link MATCHES "^plumora_(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST below)
                message(FATAL_ERROR "plumora_${folder} links ${link}, which is not below it")
            endif()
        endforeach()
        list(APPEND below ${folder})
    endforeach()
    foreach(library IN ITEMS core LISTS declared)
        get_target_property(dirs plumora_${library} INCLUDE_DIRECTORIES)
        set(sources_root ${PROJECT_SOURCE_DIR}/src)
        foreach(dir IN LISTS dirs)
            cmake_path(IS_PREFIX sources_root "${dir}" NORMALIZE under)
            if(under)
                message(FATAL_ERROR "plumora_${library} has ${dir} on its include path: "
                        "headers come through its include root only")
            endif()
        endforeach()
    endforeach()
endfunction()
