# The JUCE modules, compiled once into static libraries that every target links.
# quorin_juce serves the plug-ins, the framework and the tests; quorin_juce_host adds
# VST3 hosting and audio formats for the test hosts only.

set(QUORIN_JUCE_MODULES
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_processors)

set(QUORIN_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_FORCE_USE_LEGACY_PARAM_IDS=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    # Debug builds and the builds that CI tests (SORVEL_JUCE_ASSERTIONS) evaluate JUCE's assertions
    # and send them through juce::Logger, so that a test process fails on them; being public, the
    # definition reaches every target that links JUCE, the plug-in bundles included.
    $<$<OR:$<CONFIG:Debug>,$<BOOL:${SORVEL_JUCE_ASSERTIONS}>>:JUCE_LOG_ASSERTIONS=1>)

function(quorin_add_juce_library name)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})
    add_library(${name} STATIC)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(${name}
        PRIVATE ${ARG_MODULES}
        PUBLIC juce::juce_recommended_config_flags
               juce::pkgconfig_JUCE_CURL_LINUX_DEPS
               juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_compile_definitions(${name}
        PUBLIC ${QUORIN_JUCE_DEFINITIONS} ${ARG_DEFINITIONS}
               JUCE_STANDALONE_APPLICATION=0
        INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    # g++ 12 reports false dangling-pointer warnings inside JUCE's own sources.
    target_compile_options(${name} PRIVATE -w -Wno-dangling-pointer)
    # Debian's JUCE links the system png, jpeg and zlib instead of its bundled copies.
    target_link_libraries(${name} PUBLIC png jpeg z)
endfunction()

quorin_add_juce_library(quorin_juce MODULES ${QUORIN_JUCE_MODULES} DEFINITIONS JUCE_PLUGINHOST_VST3=0)

quorin_add_juce_library(quorin_juce_host
    MODULES ${QUORIN_JUCE_MODULES} juce::juce_audio_formats
    DEFINITIONS JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_AU=0 JUCE_PLUGINHOST_LADSPA=0)
