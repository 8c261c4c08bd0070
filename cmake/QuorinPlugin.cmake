# Builds a Linux VST3 bundle from JUCE's VST3 wrapper and the prebuilt JUCE library,
# so that no plug-in target compiles the JUCE modules again.
#
# quorin_add_vst3(<target>
#     BUNDLE_NAME <name>            file name of the bundle, without ".vst3"
#     [BUNDLE_ID <reverse.domain>]  the maker's and product's reverse-domain name
#     PRODUCT_NAME <text>  COMPANY_NAME <text>  COMPANY_WEBSITE <text>  COMPANY_EMAIL <text>
#     VERSION <x.y.z>  MANUFACTURER_CODE <4cc>  PLUGIN_CODE <4cc>
#     VST3_CATEGORIES <text>  LINK <libraries...>  [DEFINITIONS <defs...>])

include(QuorinJuceClientVst3Edits)

function(quorin_version_hex version out)
    string(REPLACE "." ";" parts "${version}")
    list(GET parts 0 major)
    list(GET parts 1 minor)
    list(GET parts 2 patch)
    math(EXPR value "(${major} << 16) + (${minor} << 8) + ${patch}" OUTPUT_FORMAT HEXADECIMAL)
    set(${out} ${value} PARENT_SCOPE)
endfunction()

function(quorin_fourcc_int code out)
    set(value 0)
    foreach(i RANGE 0 3)
        string(SUBSTRING "${code}" ${i} 1 ch)
        string(HEX "${ch}" hex)
        math(EXPR value "(${value} << 8) + 0x${hex}")
    endforeach()
    math(EXPR value "${value}" OUTPUT_FORMAT HEXADECIMAL)
    set(${out} ${value} PARENT_SCOPE)
endfunction()

function(quorin_plugin_definitions out)
    cmake_parse_arguments(ARG "" "PRODUCT_NAME;COMPANY_NAME;COMPANY_WEBSITE;COMPANY_EMAIL;VERSION;MANUFACTURER_CODE;PLUGIN_CODE;VST3_CATEGORIES;AAX_CATEGORY;BUNDLE_ID" "" ${ARGN})
    if(NOT ARG_BUNDLE_ID)
        set(ARG_BUNDLE_ID com.quorin.plugin)
    endif()
    quorin_version_hex(${ARG_VERSION} version_hex)
    quorin_fourcc_int(${ARG_MANUFACTURER_CODE} manufacturer_int)
    quorin_fourcc_int(${ARG_PLUGIN_CODE} plugin_int)
    set(${out}
        JucePlugin_Name="${ARG_PRODUCT_NAME}"
        JucePlugin_Desc="${ARG_PRODUCT_NAME}"
        JucePlugin_Manufacturer="${ARG_COMPANY_NAME}"
        JucePlugin_ManufacturerWebsite="${ARG_COMPANY_WEBSITE}"
        JucePlugin_ManufacturerEmail="${ARG_COMPANY_EMAIL}"
        JucePlugin_ManufacturerCode=${manufacturer_int}
        JucePlugin_PluginCode=${plugin_int}
        JucePlugin_IsSynth=0
        JucePlugin_WantsMidiInput=1
        JucePlugin_ProducesMidiOutput=0
        JucePlugin_IsMidiEffect=0
        JucePlugin_EditorRequiresKeyboardFocus=0
        JucePlugin_Version=${ARG_VERSION}
        JucePlugin_VersionCode=${version_hex}
        JucePlugin_VersionString="${ARG_VERSION}"
        JucePlugin_VSTUniqueID=JucePlugin_PluginCode
        JucePlugin_VSTCategory=kPlugCategEffect
        JucePlugin_Vst3Category="${ARG_VST3_CATEGORIES}"
        JucePlugin_AUMainType=0
        JucePlugin_AUSubType=JucePlugin_PluginCode
        JucePlugin_AUExportPrefix=QuorinAU
        JucePlugin_AUExportPrefixQuoted="QuorinAU"
        JucePlugin_AUManufacturerCode=JucePlugin_ManufacturerCode
        JucePlugin_CFBundleIdentifier=${ARG_BUNDLE_ID}
        JucePlugin_AAXIdentifier=${ARG_BUNDLE_ID}
        JucePlugin_AAXManufacturerCode=JucePlugin_ManufacturerCode
        JucePlugin_AAXProductId=JucePlugin_PluginCode
        JucePlugin_AAXCategory=${ARG_AAX_CATEGORY}
        JucePlugin_AAXDisableBypass=0
        JucePlugin_AAXDisableMultiMono=0
        JucePlugin_VSTNumMidiInputs=16
        JucePlugin_VSTNumMidiOutputs=16
        JucePlugin_Enable_ARA=0
        JucePlugin_Build_VST=0
        JucePlugin_Build_AU=0
        JucePlugin_Build_AUv3=0
        JucePlugin_Build_RTAS=0
        JucePlugin_Build_Standalone=0
        JucePlugin_Build_Unity=0
        JucePlugin_Build_LV2=0
        PARENT_SCOPE)
endfunction()

function(quorin_add_vst3 target)
    cmake_parse_arguments(ARG "" "BUNDLE_NAME;BUNDLE_ID;PRODUCT_NAME;COMPANY_NAME;COMPANY_WEBSITE;COMPANY_EMAIL;VERSION;MANUFACTURER_CODE;PLUGIN_CODE;VST3_CATEGORIES" "LINK;DEFINITIONS" ${ARGN})
    quorin_plugin_definitions(defs
        PRODUCT_NAME "${ARG_PRODUCT_NAME}" COMPANY_NAME "${ARG_COMPANY_NAME}"
        COMPANY_WEBSITE "${ARG_COMPANY_WEBSITE}" COMPANY_EMAIL "${ARG_COMPANY_EMAIL}"
        VERSION ${ARG_VERSION} MANUFACTURER_CODE ${ARG_MANUFACTURER_CODE} PLUGIN_CODE ${ARG_PLUGIN_CODE}
        VST3_CATEGORIES "${ARG_VST3_CATEGORIES}" AAX_CATEGORY 0 BUNDLE_ID "${ARG_BUNDLE_ID}")

    set(bundle_dir "${CMAKE_BINARY_DIR}/plugins/${ARG_BUNDLE_NAME}.vst3")
    # The wrapper compiles from the build's edited copy of JUCE's client module (cmake/QuorinJuceClient.cmake).
    quorin_juce_client_copy(vst3 client_root EDITS quorin_juce_client_state_edits
        quorin_juce_client_vst3_parameter_edits quorin_juce_client_vst3_bypass_edits
        quorin_juce_client_vst3_host_call_edits quorin_juce_client_vst3_program_change_edits
        quorin_juce_client_vst3_set_state_flag_edits quorin_juce_client_vst3_controller_teardown_edits
        quorin_juce_client_vst3_state_size_edits quorin_juce_client_vst3_bus_activation_edits
        quorin_juce_client_vst3_message_thread_hold_edits)
    add_library(${target} MODULE
        ${client_root}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
        ${client_root}/juce_audio_plugin_client/juce_audio_plugin_client_utils.cpp)
    # The wrapper's edits call the framework's header-only host-call logic (framework/processor).
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE ${defs} ${ARG_DEFINITIONS}
        JucePlugin_Build_VST3=1 JucePlugin_Build_AAX=0 JUCE_SHARED_CODE=0)
    target_include_directories(${target} BEFORE PRIVATE ${client_root})
    target_include_directories(${target} PRIVATE
        ${JUCE_MODULES_DIR}
        ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK)
    target_compile_options(${target} PRIVATE -w)
    target_link_libraries(${target} PRIVATE ${ARG_LINK} quorin_juce)
    # Symbols of the static libraries stay inside the bundle: calls among them bind directly, and two
    # plug-ins in one host process never interpose each other's JUCE or framework code. A host calls
    # only the module's entry and exit and its factory; nothing else leaves the bundle, not even the
    # standard library's template code that its headers mark for export.
    set(exports "${CMAKE_CURRENT_BINARY_DIR}/${target}.exports")
    # Written only when its text changes: a rewrite would relink the bundle on every configure.
    file(CONFIGURE OUTPUT "${exports}"
        CONTENT "{\n  global:\n    GetPluginFactory; ModuleEntry; ModuleExit;\n  local: *;\n};\n" @ONLY)
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,--exclude-libs,ALL
        -Wl,--version-script=${exports})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${exports}")
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME "${ARG_BUNDLE_NAME}"
        SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY "${bundle_dir}/Contents/x86_64-linux"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    set_property(TARGET ${target} PROPERTY QUORIN_BUNDLE_DIR "${bundle_dir}")
endfunction()
