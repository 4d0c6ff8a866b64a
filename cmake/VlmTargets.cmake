# Helpers shared by every subsystem's CMakeLists.txt.

# Warnings for our own code only; JUCE's sources keep their own settings.
function(vlm_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# The framework's module headers are most of what every source of ours
# parses (a test's own code is a tenth of it): with clang each target
# precompiles them once, which takes two fifths off a build. With GCC they
# saved a tenth for 180 MB per target, so GCC builds (the README's) go
# without, and so check that every source includes what it uses.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(vlm_precompile_default ON)
else()
    set(vlm_precompile_default OFF)
endif()
option(VLM_PRECOMPILE_HEADERS "Precompile the framework's headers per target" ${vlm_precompile_default})
set(VLM_CORE_HEADERS
    <juce_core/juce_core.h>
    <juce_events/juce_events.h>
    <juce_data_structures/juce_data_structures.h>
    <juce_audio_basics/juce_audio_basics.h>
    <juce_audio_formats/juce_audio_formats.h>)
set(VLM_GUI_HEADERS
    ${VLM_CORE_HEADERS}
    <juce_graphics/juce_graphics.h>
    <juce_gui_basics/juce_gui_basics.h>
    <juce_gui_extra/juce_gui_extra.h>
    <juce_audio_devices/juce_audio_devices.h>
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_utils/juce_audio_utils.h>)

# vlm_precompile_headers(TARGET CORE|GUI|TEST)
# CORE: the GUI-free modules; GUI: all of them; TEST: all of them and
# GoogleTest's.
function(vlm_precompile_headers target kind)
    if(NOT VLM_PRECOMPILE_HEADERS)
        return()
    endif()
    if(kind STREQUAL "CORE")
        set(headers ${VLM_CORE_HEADERS})
    elseif(kind STREQUAL "GUI")
        set(headers ${VLM_GUI_HEADERS})
    else()
        set(headers ${VLM_GUI_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    # Without a time stamp in it, the compiler cache can keep a precompiled
    # header and the objects made with it (tools/build.sh sets its sloppiness).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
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
        vlm_precompile_headers(${name} CORE)
    else()
        target_link_libraries(${name} PUBLIC vlm_juce ${ARG_DEPENDS})
        vlm_precompile_headers(${name} GUI)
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

# vlm_add_binary_data(TARGET HEADER_NAME ... NAMESPACE ... SOURCES ...)
# The framework's juce_add_binary_data (7.0.5) makes its command depend on
# the list of file names only, so an edited picture or script would build
# into the old data until the next fresh build. The files themselves are
# added to that command's dependencies here.
function(vlm_add_binary_data target)
    cmake_parse_arguments(ARG "" "HEADER_NAME;NAMESPACE" "SOURCES" ${ARGN})
    juce_add_binary_data(${target} ${ARGN})
    set(files)
    foreach(file IN LISTS ARG_SOURCES)
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_LIST_DIR}")
        list(APPEND files "${file}")
    endforeach()
    # The command's first output; APPEND works only in the directory that
    # made the command, which a function called there is.
    add_custom_command(
        OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode/BinaryData1.cpp"
        APPEND DEPENDS ${files})
endfunction()
