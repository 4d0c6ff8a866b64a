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
