# Files embedded as binary data by JUCE's juceaide, as a static library with the given namespace
# and header. (juce_add_binary_data rewrites its file list at every configure, which rebuilds the
# data and relinks everything after each configure; this writes the list only when it changes.)
# Arguments after the header are absolute paths of the files.
function(quorin_add_binary_data target namespace header)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target})
    set(list_text)
    set(outputs ${out}/${header})
    set(index 0)
    foreach(source ${ARGN})
        string(APPEND list_text "${source}\n")
        math(EXPR index "${index} + 1")
        list(APPEND outputs ${out}/BinaryData${index}.cpp)
    endforeach()
    file(CONFIGURE OUTPUT ${out}/input_file_list CONTENT "${list_text}" @ONLY)

    add_custom_command(OUTPUT ${outputs}
        COMMAND juce::juceaide binarydata ${namespace} ${header} ${out} ${out}/input_file_list
        DEPENDS ${ARGN} ${out}/input_file_list
        VERBATIM)
    add_library(${target} STATIC ${outputs})
    target_include_directories(${target} INTERFACE ${out})
endfunction()
