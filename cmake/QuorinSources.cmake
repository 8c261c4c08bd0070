# Source libraries are globbed per folder, so that adding a class means adding its two files.

function(quorin_add_source_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;LINK" ${ARGN})
    set(sources)
    foreach(dir ${ARG_DIRS})
        file(GLOB found CONFIGURE_DEPENDS
            ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h)
        list(APPEND sources ${found})
    endforeach()
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE quorin_warnings)
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_LINK})
    endif()
endfunction()

# A static library leaves undefined what it calls, so a call into a folder above would only fail
# where everything is linked together. This links the whole library with only what it links itself
# into a shared object that may leave nothing undefined, as part of the normal build.
function(quorin_add_link_check library)
    if(SORVEL_SANITIZER)
        # The folder order does not depend on the sanitizer; its runtime would only get in the way.
        return()
    endif()
    set(source ${CMAKE_BINARY_DIR}/link_checks/Empty.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// The link checks' objects come from the libraries they check.\n")
    endif()
    add_library(${library}_link_check SHARED ${source})
    target_link_libraries(${library}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
    target_link_options(${library}_link_check PRIVATE -Wl,--no-undefined)
    set_target_properties(${library}_link_check PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link_checks)
endfunction()

set(QUORIN_SCREEN_TESTS
    ForegroundOnDisplay.* ForegroundWithWindowManager.* SorvelEditorSizeTest.* SorvelXErrorsTest.*
    ComponentMouseAnimator.ARightButtonClickNeitherPressesNorAnimatesTheIconButtons
    FlatFixture.OnlyTheThumbUnderThePointerBrightensAndGrows FlatFixture.TheSingleThumbBrightensUnderThePointer
    PresetBrowserTest.TheRenameFieldFillsItsCellSoTypedTextShows
    # Suites that drive windows with the X server's own pointer and keyboard.
    *OnScreen.*)

# One GoogleTest executable per test folder, registered with CTest test by test under a label
# (default "unit"; "picture" for the tests that write PNGs), so that one kind can be run alone:
# ctest -L <label>. A JUCE assertion in a debug
# build fails the test, also one in a plug-in bundle or a host the test starts.
function(quorin_add_test_folder name)
    cmake_parse_arguments(ARG "" "SUPPORT;LABEL" "DIRS;LINK" ${ARGN})
    if(NOT ARG_SUPPORT)
        set(ARG_SUPPORT quorin_test_support)
    endif()
    if(NOT ARG_LABEL)
        set(ARG_LABEL unit)
    endif()
    set(sources)
    foreach(dir ${ARG_DIRS})
        file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LINK} ${ARG_SUPPORT} quorin_warnings)
    # Suites named "...Png..." write pictures for people to look at: they carry the label "picture".
    # Tests that move the focus, the pointer or window stacking on the shared display need it to
    # themselves: they run alone.
    list(JOIN QUORIN_SCREEN_TESTS ":" screen_tests)
    foreach(kind IN ITEMS other picture screen)
        set(serial FALSE)
        set(label ${ARG_LABEL})
        if(kind STREQUAL "picture")
            set(filter "*Png*.*")
            set(label picture)
        elseif(kind STREQUAL "screen")
            set(filter "${screen_tests}")
            set(serial TRUE)
        else()
            set(filter "-*Png*.*:${screen_tests}")
        endif()
        gtest_discover_tests(${name}
            TEST_FILTER "${filter}"
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS ${label} ENVIRONMENT "QUORIN_TEST_ROOT=${CMAKE_BINARY_DIR}/test-home"
                       FAIL_REGULAR_EXPRESSION "JUCE Assertion failure" RUN_SERIAL ${serial})
    endforeach()
endfunction()
