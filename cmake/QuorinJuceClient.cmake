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
# quorin_juce_client_state_edits()
#     The edit function every wrapper copy gets: the VST3 state trailer is read within the block,
#     its private data only when its counts are sane, a state stream of unknown size no further
#     than 8 MB, and a load on another thread never splits a gesture the host hears.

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

function(quorin_juce_client_state_edits)
    set(wrapper VST3/juce_VST3_Wrapper.cpp)

    # The tag at the end of the block is compared byte for byte: decoding it as UTF-8 text could
    # read past the block's end.
    quorin_juce_client_edit(${wrapper}
[=[
            String magic (CharPointer_UTF8 (buffer + size - jucePrivDataIdentifierSize),
                          CharPointer_UTF8 (buffer + size));

            if (magic == kJucePrivateDataIdentifier)
]=]
[=[
            // Quorin: the tag is compared byte for byte, never decoded past the block's end.
            if (std::memcmp (buffer + size - jucePrivDataIdentifierSize, kJucePrivateDataIdentifier,
                             jucePrivDataIdentifierSize) == 0)
]=])

    # The trailer's size field comes from outside: a size that does not fit in the block makes
    # the block one without a trailer, passed on whole.
    quorin_juce_client_edit(${wrapper}
[=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=]
[=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // Quorin: a trailer whose size does not fit in the block is ignored.
                const auto trailerFrame = (uint64) (jucePrivDataIdentifierSize + 2 * sizeof (uint64));

                if (size < trailerFrame || privateDataSize > size - trailerFrame)
                {
                    pluginInstance->setStateInformation (data, sizeAsInt);
                    return;
                }

                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=])

    # The private data's counts come from outside too: JUCE's tree reader reserves storage for and
    # loops over whatever counts it finds (a flipped bit asks for gigabytes). Only data of the
    # shape the wrapper writes (a few properties of plain values, no arrays) is read.
    quorin_juce_client_edit(${wrapper}
[=[
                auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));
]=]
[=[
                // Quorin: the counts are checked the way JUCE's reader walks them before it runs.
                struct PrivateDataCheck
                {
                    // A count JUCE's reader would take, or -1 where that reader would assert.
                    static int readCount (MemoryInputStream& in)
                    {
                        const auto start = in.getPosition();

                        if ((((uint8) in.readByte()) & 0x7f) > 4)
                            return -1;

                        in.setPosition (start);
                        return in.readCompressedInt();
                    }

                    static bool isTree (MemoryInputStream& in, int depth)
                    {
                        if (in.readString().isEmpty())
                            return depth > 0; // an empty type ends the reading

                        const auto numProps = readCount (in);

                        if (numProps < 0 || numProps > 64)
                            return false;

                        for (int i = 0; i < numProps; ++i)
                        {
                            if (in.readString().isEmpty())
                                return false; // JUCE's reader asserts on a nameless property

                            const auto numBytes = readCount (in);

                            if (numBytes < 0)
                                return false;

                            if (numBytes == 0)
                                continue;

                            switch (in.readByte())
                            {
                                case 1:  in.skipNextBytes (4); break;           // int
                                case 4:
                                case 6:  in.skipNextBytes (8); break;           // double, int64
                                case 5:
                                case 8:  in.skipNextBytes (numBytes - 1); break; // string, binary
                                case 7:  return false;                          // an array has counts of its own
                                default: break;
                            }
                        }

                        const auto numChildren = readCount (in);

                        if (numChildren < 0 || numChildren > 64 || (numChildren > 0 && depth >= 8))
                            return false;

                        for (int i = 0; i < numChildren; ++i)
                            if (! isTree (in, depth + 1))
                                return false;

                        return true;
                    }
                };

                MemoryInputStream privateDataStream (data, static_cast<size_t> (sizeInBytes), false);

                if (! PrivateDataCheck::isTree (privateDataStream, 0))
                    return;

                auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));
]=])

    # A host may load a state on its own thread while the plug-in's message thread tells it of a
    # gesture: the flag that mutes gestures during a load can then change between a begin and its
    # end, and the host hears a begin without an end (or an end without a begin). The host hears an
    # end for each begin it heard, and only then.
    quorin_juce_client_edit(${wrapper}
[=[
    void beginGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && MessageManager::getInstance()->isThisTheMessageThread())
            beginEdit (vstParamId);
    }

    void endGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && MessageManager::getInstance()->isThisTheMessageThread())
            endEdit (vstParamId);
    }
]=]
[=[
    // Quorin: the gestures the host heard begin, so that it hears their ends and no others
    // (touched on the message thread only).
    std::set<Vst::ParamID> gesturesBegunForHost;

    void beginGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && MessageManager::getInstance()->isThisTheMessageThread()
            && gesturesBegunForHost.insert (vstParamId).second)
            beginEdit (vstParamId);
    }

    void endGesture (Vst::ParamID vstParamId)
    {
        if (MessageManager::getInstance()->isThisTheMessageThread() && gesturesBegunForHost.erase (vstParamId) > 0)
            endEdit (vstParamId);
    }
]=])

    # A stream of unknown size is gathered in steps of at most 1 MB, each copying all read so far:
    # a block of many megabytes takes seconds before the processor can refuse it. Our processors
    # refuse blocks above 4 MB, so reading stops well past that.
    quorin_juce_client_edit(${wrapper}
[=[
                allData.write (buffer, static_cast<size_t> (bytesRead));
]=]
[=[
                allData.write (buffer, static_cast<size_t> (bytesRead));

                // Quorin: no processor of ours reads a state this large.
                if (allData.getDataSize() > (size_t) 8 * 1024 * 1024)
                    return false;
]=])
endfunction()
