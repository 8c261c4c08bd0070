# JUCE's plug-in client module, copied into the build folder at configure time with a list of
# checked edits. Plug-in wrappers compile from such a copy instead of the installed module.
# Every edit must find its original text exactly once, or configuring stops: a JUCE update that
# moves the code is noticed here, not in a host.
#
# quorin_juce_client_copy(<name> <out_var> [EDITS <edit functions...>])
#     Copies the module to <build>/juce_client/<name>/juce_audio_plugin_client, runs the edit
#     functions (each calls quorin_juce_client_edit) on it and sets <out_var> to the folder to put
#     first on the include path (the copy's parent).
# quorin_juce_client_edit(<file> <original> <replacement>)
#     Inside an edit function: replaces the original text in <file> (relative to the module).
#     Texts are written with plain new lines; the module's line ends are normalised first.
# quorin_juce_client_vst3_include(<headers...>)
#     Inside an edit function: includes our headers in the VST3 wrapper, after JUCE's own.
# quorin_juce_client_state_edits()
#     The edit function every wrapper copy gets: the VST3 state trailer is read within the block,
#     and its private data only when JUCE's reader reads it within bounds.

set(QUORIN_JUCE_CLIENT_MODULE "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
include(QuorinJuceClientVst3RunLoopEdits)

function(quorin_juce_client_copy name out_var)
    cmake_parse_arguments(ARG "" "" "EDITS" ${ARGN})
    set(root "${CMAKE_BINARY_DIR}/juce_client/${name}")
    set(module "${root}/juce_audio_plugin_client")
    set(${out_var} "${root}" PARENT_SCOPE)
    # One copy per name and configure run, shared by every target that asks for it.
    get_property(done GLOBAL PROPERTY "QUORIN_JUCE_CLIENT_COPIED_${name}")
    if(done)
        return()
    endif()
    set_property(GLOBAL PROPERTY "QUORIN_JUCE_CLIENT_COPIED_${name}" TRUE)

    # The edits work on texts held in global properties; the files are written once at the end.
    set_property(GLOBAL PROPERTY QUORIN_JUCE_CLIENT_EDITED "")
    foreach(edit IN LISTS ARG_EDITS)
        cmake_language(CALL ${edit})
    endforeach()
    quorin_juce_client_vst3_run_loop_edits() # every copy: views sharing the host's run loop
    get_property(edited GLOBAL PROPERTY QUORIN_JUCE_CLIENT_EDITED)

    file(GLOB_RECURSE files RELATIVE "${QUORIN_JUCE_CLIENT_MODULE}" "${QUORIN_JUCE_CLIENT_MODULE}/*")
    foreach(file IN LISTS files)
        if(file IN_LIST edited)
            get_property(text GLOBAL PROPERTY "QUORIN_JUCE_CLIENT_TEXT_${file}")
            set(current "")
            if(EXISTS "${module}/${file}")
                file(READ "${module}/${file}" current)
            endif()
            # Rewritten only when the text changes, so reconfiguring keeps the build warm.
            if(NOT current STREQUAL text)
                file(WRITE "${module}/${file}" "${text}")
            endif()
        else()
            configure_file("${QUORIN_JUCE_CLIENT_MODULE}/${file}" "${module}/${file}" COPYONLY)
        endif()
    endforeach()
endfunction()

function(quorin_juce_client_edit file original replacement)
    set(source "${QUORIN_JUCE_CLIENT_MODULE}/${file}")
    get_property(edited GLOBAL PROPERTY QUORIN_JUCE_CLIENT_EDITED)
    if(file IN_LIST edited)
        get_property(text GLOBAL PROPERTY "QUORIN_JUCE_CLIENT_TEXT_${file}")
    else()
        if(NOT EXISTS "${source}")
            message(FATAL_ERROR "JUCE client edit: ${source} does not exist")
        endif()
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
        file(READ "${source}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        set_property(GLOBAL APPEND PROPERTY QUORIN_JUCE_CLIENT_EDITED "${file}")
    endif()

    string(LENGTH "${original}" length_original)
    if(length_original EQUAL 0)
        message(FATAL_ERROR "JUCE client edit of ${file}: empty original text")
    endif()
    string(LENGTH "${text}" length_before)
    string(REPLACE "${original}" "" without "${text}")
    string(LENGTH "${without}" length_without)
    math(EXPR found "(${length_before} - ${length_without}) / ${length_original}")
    if(NOT found EQUAL 1)
        message(FATAL_ERROR "JUCE client edit of ${file}: the original text was found ${found} times, "
                            "not once. The installed JUCE (${source}) is not the one this edit was "
                            "written for:\n${original}")
    endif()

    string(REPLACE "${original}" "${replacement}" text "${text}")
    set_property(GLOBAL PROPERTY "QUORIN_JUCE_CLIENT_TEXT_${file}" "${text}")
endfunction()

# Inside an edit function: includes our headers (paths from the source folder) in the VST3 wrapper,
# after JUCE's own.
function(quorin_juce_client_vst3_include)
    set(anchor "#include <juce_audio_processors/format_types/juce_VST3Common.h>\n")
    set(lines "${anchor}")
    foreach(header IN LISTS ARGN)
        string(APPEND lines "#include \"${header}\"\n")
    endforeach()
    quorin_juce_client_edit(VST3/juce_VST3_Wrapper.cpp "${anchor}" "${lines}")
endfunction()

function(quorin_juce_client_state_edits)
    set(wrapper VST3/juce_VST3_Wrapper.cpp)

    quorin_juce_client_vst3_include(framework/core/ValueTreeDataCheck.h framework/processor/HostStateTrailer.h)

    # The trailer is found within the block only (quorin::HostStateTrailer).
    quorin_juce_client_edit(${wrapper}
[=[
        auto size = (uint64) sizeAsInt;

        // Check if this data was written with a newer JUCE version
        // and if it has the JUCE private data magic code at the end
        auto jucePrivDataIdentifierSize = std::strlen (kJucePrivateDataIdentifier);

        if ((size_t) size >= jucePrivDataIdentifierSize + sizeof (int64))
        {
            auto buffer = static_cast<const char*> (data);

            String magic (CharPointer_UTF8 (buffer + size - jucePrivDataIdentifierSize),
                          CharPointer_UTF8 (buffer + size));

            if (magic == kJucePrivateDataIdentifier)
            {
                // found a JUCE private data section
                uint64 privateDataSize;

                std::memcpy (&privateDataSize,
                             buffer + ((size_t) size - jucePrivDataIdentifierSize - sizeof (uint64)),
                             sizeof (uint64));

                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                if (privateDataSize > 0)
                    setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                size -= sizeof (uint64);
            }
        }

        if (size > 0)
            pluginInstance->setStateInformation (data, static_cast<int> (size));
]=]
[=[
        // Quorin: the trailer within the block only (quorin::HostStateTrailer).
        const auto parts = quorin::HostStateTrailer::split (data, (size_t) jmax (0, sizeAsInt), kJucePrivateDataIdentifier);

        if (parts.privateDataSize > 0)
            setJucePrivateStateInformation (parts.privateData, static_cast<int> (parts.privateDataSize));

        if (parts.stateSize > 0)
            pluginInstance->setStateInformation (data, static_cast<int> (parts.stateSize));
]=])

    # The private data's counts come from outside too: JUCE's tree reader reserves storage for and
    # loops over whatever counts it finds (quorin::ValueTreeDataCheck).
    quorin_juce_client_edit(${wrapper}
[=[
                auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));
]=]
[=[
                // Quorin: only data JUCE's reader reads within bounds.
                if (! quorin::ValueTreeDataCheck::isReadable (data, static_cast<size_t> (sizeInBytes)))
                    return;

                auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));
]=])
endfunction()
