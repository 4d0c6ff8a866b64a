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

# vlm_configure_vst3(PLUGIN)
# Settings every VST3 build of ours needs, for the VST3 format target of a
# juce_add_plugin target (PLUGIN_VST3).
# A VST3 host hands a plug-in no MIDI controllers, channel pressure or pitch
# bend as events: it passes on only those that the plug-in maps to its
# parameters (IMidiMapping). (A program change reaches it, if at all, through
# the program parameter that the client always has.) Our instruments play breath,
# glide and vibrato controllers, channel pressure and pitch bend, and take
# NRPN parameter messages, so the framework's VST3 client emulates them: it
# maps every controller, pressure and bend of the 16 channels to a parameter
# of its own that it turns back into MIDI for the processor. These 2,080
# parameters are not automatable, so hosts can leave them out of their lists
# (ardour does). Only the client's VST3 wrapper reads the define, so it is set
# here, per target, and not for the framework library.
function(vlm_configure_vst3 plugin)
    target_compile_definitions(${plugin}_VST3 PRIVATE JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=1)
    # clang links its sanitizer runtimes into executables only: an
    # instrumented bundle takes them from the process that loads it (our
    # test executables), so it may leave their symbols open, against the
    # framework's --no-undefined.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (VLM_SANITIZE OR VLM_TSAN))
        target_link_options(${plugin}_VST3 PRIVATE -Wl,-z,undefs)
    endif()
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
