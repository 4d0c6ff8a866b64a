# Compiles the JUCE modules exactly once, into the static library vlm_juce,
# which every other target links. JUCE's module targets are interface
# libraries that add their sources to whoever links them; linking them
# privately here keeps those sources out of every other target, and the
# include folders and definitions are re-exported below.

add_library(vlm_juce STATIC)

target_link_libraries(vlm_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_audio_processors
        juce::juce_audio_utils
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_lto_flags
)

target_compile_definitions(vlm_juce
    PUBLIC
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
        JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_AU=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
)

# Hidden visibility keeps a plug-in bundle's exports down to its entry points.
set_target_properties(vlm_juce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

target_include_directories(vlm_juce INTERFACE
    $<TARGET_PROPERTY:vlm_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(vlm_juce INTERFACE
    $<TARGET_PROPERTY:vlm_juce,COMPILE_DEFINITIONS>)

# Debian's JUCE is repacked without its bundled codecs and image libraries.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VLM_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)
pkg_check_modules(VLM_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(vlm_juce PUBLIC PkgConfig::VLM_CODECS PkgConfig::VLM_CURL)
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(vlm_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
