# Compiles the JUCE modules exactly once, into two static libraries that
# every other target links. JUCE's module targets are interface libraries that
# add their sources to whoever links them; linking them privately here keeps
# those sources out of every other target, and the include folders and
# definitions are re-exported below.
#
# vlm_juce_core holds the modules without windows, graphics or plug-in
# processors (core, events, data structures, audio buffers and formats): the
# engine, the SoundFont reader, the parsing helpers, the platform layer and
# the program files link only this part. vlm_juce adds the rest for the
# processor, the views and the applications. On Linux none of the core
# modules changes with the presence of a GUI module (their only such switches
# are for macOS, iOS, Windows and the web browser, which is off), so the two
# halves agree on every type they share.

add_library(vlm_juce_core STATIC)
target_link_libraries(vlm_juce_core
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_audio_basics
        juce::juce_audio_formats
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_lto_flags
)

# JUCE 7.0.5's FLAC reader shifts negative samples left, which C++17 leaves
# undefined (C++20, GCC and Clang define it as the two's-complement shift);
# the sanitizer builds spare only the framework's own code that check, so that
# FLAC files can be read there at all.
if(VLM_SANITIZE)
    target_compile_options(vlm_juce_core PRIVATE -fno-sanitize=shift-base)
endif()

# Under AddressSanitizer the tests spent most of their time in the
# framework: drawing views into images, reading and converting audio,
# strings. The modules that do this are optimised there (the core, the audio
# buffers and formats, and the graphics), which took the view tests' time
# down by three quarters for a minute and a half more of compiling; every
# sanitizer check still runs, the framework's debug assertions too. The
# other modules, and the ThreadSanitizer steps, which run few tests, would not
# repay it. A source's options come after the recommended "-O0".
function(vlm_optimise_framework_sources)
    if(VLM_SANITIZE)
        foreach(module IN LISTS ARGN)
            get_target_property(sources juce::${module} INTERFACE_JUCE_MODULE_SOURCES)
            set_property(SOURCE ${sources} APPEND PROPERTY COMPILE_OPTIONS -O1)
        endforeach()
    endif()
endfunction()
vlm_optimise_framework_sources(juce_core juce_audio_basics juce_audio_formats)

# The GUI half lives in a folder of its own: there the core modules' sources,
# which the GUI modules bring along as dependencies, are marked as headers so
# that they compile only once, into vlm_juce_core.
add_subdirectory("${CMAKE_CURRENT_LIST_DIR}/juce-gui" "${CMAKE_BINARY_DIR}/juce-gui")

set(VLM_JUCE_DEFINITIONS
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_AU=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
)
foreach(half vlm_juce_core vlm_juce)
    target_compile_definitions(${half} PRIVATE ${VLM_JUCE_DEFINITIONS})
endforeach()
target_compile_definitions(vlm_juce_core INTERFACE ${VLM_JUCE_DEFINITIONS})

# Hidden visibility keeps a plug-in bundle's exports down to its entry points.
set_target_properties(vlm_juce_core vlm_juce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# The module include folders, and each half's module availability flags
# (JUCE_MODULE_AVAILABLE_...), reach the targets that link it.
foreach(half vlm_juce_core vlm_juce)
    target_include_directories(${half} INTERFACE
        $<TARGET_PROPERTY:${half},INCLUDE_DIRECTORIES>)
endforeach()
target_compile_definitions(vlm_juce_core INTERFACE
    $<TARGET_PROPERTY:vlm_juce_core,COMPILE_DEFINITIONS>)
target_compile_definitions(vlm_juce INTERFACE
    $<TARGET_PROPERTY:vlm_juce,COMPILE_DEFINITIONS>)

# Debian's JUCE is repacked without its bundled codecs and image libraries.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VLM_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)
pkg_check_modules(VLM_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(vlm_juce_core PUBLIC PkgConfig::VLM_CODECS PkgConfig::VLM_CURL)
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(vlm_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
