# Helpers shared by every subsystem's CMakeLists.txt.

# Warnings for our own code only; JUCE's sources keep their own settings.
function(vlm_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# vlm_add_library(NAME [CORE] SOURCES ... [DEPENDS ...])
# One static library per subsystem. The repository root is the include root,
# so headers are included by their folder ("engine/ZefFX.h").
# CORE: the library links only the GUI-free JUCE modules (vlm_juce_core);
# tools/check-includes.sh keeps such folders from including the others.
function(vlm_add_library name)
    cmake_parse_arguments(ARG "CORE" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    if(ARG_CORE)
        target_link_libraries(${name} PUBLIC vlm_juce_core ${ARG_DEPENDS})
    else()
        target_link_libraries(${name} PUBLIC vlm_juce ${ARG_DEPENDS})
    endif()
    vlm_set_warnings(${name})
endfunction()

# Adds every direct subfolder of the current source folder that has a
# CMakeLists.txt (asset generators, per-subsystem resource targets).
function(vlm_add_child_folders)
    file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
    foreach(dir IN LISTS children)
        if(IS_DIRECTORY "${dir}" AND EXISTS "${dir}/CMakeLists.txt")
            add_subdirectory("${dir}")
        endif()
    endforeach()
endfunction()
