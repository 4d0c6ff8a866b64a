# Helpers shared by every subsystem's CMakeLists.txt.

# Warnings for our own code only; JUCE's sources keep their own settings.
function(vlm_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# vlm_add_library(NAME SOURCES ... [DEPENDS ...])
# One static library per subsystem. The repository root is the include root,
# so headers are included by their folder ("engine/ZefFX.h").
function(vlm_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC vlm_juce ${ARG_DEPENDS})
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
