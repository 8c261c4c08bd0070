# Source libraries are globbed per folder, so that adding a class means adding its two files.

# Our own sources compile in batches of a few files each (CMake's unity builds): most of a source's
# compile time goes to JUCE's headers, and a batch reads them once. A file in a batch must not
# define a file-local name that another file of its folder also defines.
# A source that sets one of JUCE's options before including it compiles on its own.
option(SORVEL_UNITY_BUILD "Compile our own sources in batches" ON)
set(SORVEL_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch (0: a whole target in one)")
function(quorin_compile_in_batches target)
    if(NOT SORVEL_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SORVEL_UNITY_BATCH_SIZE})
    # In a batch each source counts as a header to g++, which then warns of every class built on a
    # file-local one.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
        file(STRINGS ${source} options REGEX "^#define JUCE_")
        if(options)
            set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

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
        quorin_compile_in_batches(${name})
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
    # Starts a window manager on the display, as the suites of managed windows below do.
    WindowManagerOnDisplay.*
    # Read editors' pixels off the screen to the pixel, where another test's window opening on top
    # would show instead, moving the pointer off them meanwhile.
    SorvelEditorTest.hostToolWritesAPictureOfTheEditorInTheChosenThemeAndSize
    SorvelInstanceCycles.theLivingEditorPaintsAndReportsWhileInstancesComeAndGo
    # Stacks windows of its own above others.
    WindowCapture.*
    # Moves the pointer.
    SorvelEditorTest.aPictureShowsTheEditorAtRestWhereverThePointerLies
    ComponentMouseAnimator.ARightButtonClickNeitherPressesNorAnimatesTheIconButtons
    FlatFixture.OnlyTheThumbUnderThePointerBrightensAndGrows FlatFixture.TheSingleThumbBrightensUnderThePointer
    PresetBrowserTest.TheRenameFieldFillsItsCellSoTypedTextShowsAndOutlivesARefresh
    # Suites that drive windows with the X server's own pointer and keyboard.
    *OnScreen.* *SorvelTextFields.* SorvelProgramsBrowser.*
    # A menu open in a picture closes when another test's window takes the focus.
    OrlamoReadabilityPng.*
    # Puts broken bytes on the display's clipboard, which another test's paste would read.
    ReceivedText.ThePasteKeyTakesTheClipboardChecked
    ReceivedText.ThePasteKeyTakesAnotherApplicationsTextWholeOrSaysWhyNot
    # Bound the message thread's CPU time, which tests sharing the cores would inflate.
    UserTextPaths.EveryPlaceShowingOrEditingUserTextCostsABoundedTimeWhateverTheText
    UserTextPaths.EveryOperationOfEveryTextFieldCostsWhatTheFieldShows
    # Own the display's clipboard through a paste in pieces, which another test's copy would take.
    ClipboardOwner.*
    # Puts another application's text on the display's clipboard.
    UserTextPaths.EveryTextFieldPastesAnotherApplicationsTextChecked
    PresetClipboard.AStateFromAnotherProcessIsReadWholeUpToTheDocumentBound
    HeaderTest.PasteFromTheMenuReadsAnotherProcesssStateAsBytes)

# The suites of the given test folders as a gtest filter, in <out>: "Suite.*" for each TEST and
# TEST_F suite, "*/Suite.*" for each TEST_P suite (instantiated under a prefix), "Suite/*" for each
# TYPED_TEST suite (one suite per type, numbered).
function(quorin_suites_of out)
    set(patterns)
    foreach(dir ${ARGN})
        file(GLOB files ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
        foreach(file ${files})
            file(STRINGS ${file} lines REGEX "^(TYPED_)?TEST(_F|_P)?\\([A-Za-z0-9_]+")
            foreach(line ${lines})
                string(REGEX MATCH "\\(([A-Za-z0-9_]+)" ignored "${line}")
                set(suite "${CMAKE_MATCH_1}")
                if(line MATCHES "^TYPED_TEST\\(")
                    list(APPEND patterns "${suite}/*")
                elseif(line MATCHES "^TEST_P")
                    list(APPEND patterns "*/${suite}.*")
                else()
                    list(APPEND patterns "${suite}.*")
                endif()
            endforeach()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES patterns)
    list(JOIN patterns ":" filter)
    set(${out} "${filter}" PARENT_SCOPE)
endfunction()

# Of the given test sources, in <out>, those that hold a suite the gtest filter names, and those
# that hold no test at all (shared fixtures): a sanitizer lane compiles nothing it does not run.
# The filter's patterns are matched on the suite only, so a file may bring more tests than run.
function(quorin_lane_sources out filter)
    string(REPLACE ":" ";" patterns "${filter}")
    set(regexes)
    foreach(pattern ${patterns})
        string(REGEX REPLACE "^\\*/" "" pattern "${pattern}")
        string(REGEX REPLACE "\\..*$" "" pattern "${pattern}")
        string(REPLACE "*" ".*" pattern "${pattern}")
        string(REPLACE "?" "." pattern "${pattern}")
        list(APPEND regexes "^${pattern}$")
    endforeach()
    set(kept)
    foreach(file ${ARGN})
        file(STRINGS ${file} lines REGEX "^TEST(_F|_P)?\\([A-Za-z0-9_]+")
        set(keep TRUE)
        if(lines)
            set(keep FALSE)
            foreach(line ${lines})
                string(REGEX MATCH "\\(([A-Za-z0-9_]+)" ignored "${line}")
                set(suite "${CMAKE_MATCH_1}")
                foreach(regex ${regexes})
                    if(suite MATCHES "${regex}")
                        set(keep TRUE)
                        break()
                    endif()
                endforeach()
                if(keep)
                    break()
                endif()
            endforeach()
        endif()
        if(keep)
            list(APPEND kept ${file})
        endif()
    endforeach()
    set(${out} ${kept} PARENT_SCOPE)
endfunction()

# Of the given gtest names (a list in <names>), in <out>, those that one of the gtest patterns
# after it matches ("*" any run of characters, "?" any one).
function(quorin_tests_matching out names)
    set(regexes)
    foreach(pattern ${ARGN})
        string(REPLACE "." "\\." pattern "${pattern}")
        string(REPLACE "*" ".*" pattern "${pattern}")
        string(REPLACE "?" "." pattern "${pattern}")
        list(APPEND regexes "^${pattern}$")
    endforeach()
    set(matched)
    foreach(test ${names})
        foreach(regex ${regexes})
            if(test MATCHES "${regex}")
                list(APPEND matched ${test})
                break()
            endif()
        endforeach()
    endforeach()
    set(${out} ${matched} PARENT_SCOPE)
endfunction()

# The tests of the given sources with a line in their bodies that <pattern> matches, as gtest names,
# in <out>: "*/Suite.Name/*" for a TEST_P, "Suite/*.Name" for a TYPED_TEST. A body ends at its
# closing brace (at the line's start, as formatted): what a helper between two tests does counts
# for neither.
function(quorin_tests_whose_body_matches out pattern)
    set(tests)
    foreach(file ${ARGN})
        file(STRINGS ${file} lines REGEX "^(TYPED_)?TEST(_F|_P)?\\(|^}|${pattern}")
        set(current "")
        foreach(line ${lines})
            if(line MATCHES "^(TYPED_)?TEST[_FP]*\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)")
                set(suite "${CMAKE_MATCH_2}")
                set(current "${suite}.${CMAKE_MATCH_3}")
                if(line MATCHES "^TEST_P")
                    set(current "*/${current}/*")
                elseif(line MATCHES "^TYPED_TEST\\(")
                    string(REPLACE "${suite}." "${suite}/*." current "${current}")
                endif()
            elseif(line MATCHES "^}")
                set(current "")
            elseif(current)
                list(APPEND tests "${current}")
                set(current "")
            endif()
        endforeach()
    endforeach()
    set(${out} ${tests} PARENT_SCOPE)
endfunction()

# What in a test's body writes a PNG: writePng, a fixture's snapshot helper or a ".png" file name.
set(QUORIN_PICTURE_WRITE "writePng\\(|[^A-Za-z_.>]snapshot\\(|\\.png\"")

# What in a test's body uses the display's clipboard or primary selection: the clipboard by name
# (JUCE's, our owner and reader of it, the tests' other application on either selection), the
# copy, cut and paste keys as the tests press them (a key event, or the X server's keyboard), and
# the calls that copy, cut or paste.
set(QUORIN_CLIPBOARD_USES
    "SystemClipboard|ClipboardOwner|SelectionReader::|ForeignSelection(Owner|Reader)"
    "XA_PRIMARY|XA_CLIPBOARD|\"CLIPBOARD\"|\"PRIMARY\""
    "'[cvxCVX]', *[A-Za-z_:]*(ctrl|commandModifier)|pressKeyWithControl\\(\"[cvxCVX]\""
    "[a-z][A-Za-z]*Clipboard\\(|[Cc]lipboardMenu|(\\.|->)(copy|cut|paste|copyState)\\(\\)"
    "StandardApplicationCommandIDs::(copy|cut|paste)")
list(JOIN QUORIN_CLIPBOARD_USES "|" QUORIN_CLIPBOARD_USE)

# One GoogleTest executable per test folder, registered with CTest test by test under a label
# (default "unit"; "picture" for the tests that write PNGs), so that one kind can be run alone:
# ctest -L <label>. A JUCE assertion (in debug builds and those made with SORVEL_JUCE_ASSERTIONS)
# fails the test, also one in a plug-in bundle or a host the test starts, and so does a sanitizer's
# report.
#
# A sanitizer build (SORVEL_SANITIZER) registers only what its lane covers: the gtest filter in
# QUORIN_LANE_<executable> (none, no tests), less the tests that need the shared display to
# themselves; the executables it covers are built by the target quorin_lane_tests.
set(QUORIN_TEST_FAILURES "JUCE Assertion failure|WARNING: ThreadSanitizer|ERROR: AddressSanitizer|ERROR: LeakSanitizer")
if(SORVEL_SANITIZER AND NOT TARGET quorin_lane_tests)
    add_custom_target(quorin_lane_tests)
endif()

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
    if(SORVEL_SANITIZER AND DEFINED QUORIN_LANE_${name})
        quorin_lane_sources(sources "${QUORIN_LANE_${name}}" ${sources})
    endif()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    quorin_compile_in_batches(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LINK} ${ARG_SUPPORT} quorin_warnings)
    list(JOIN QUORIN_SCREEN_TESTS ":" screen_tests)
    # Tests that use the display's clipboard take turns with it (CTest's resource lock): another
    # test's copy would replace what one put there, or take the selection it owns.
    quorin_tests_whose_body_matches(clipboard "${QUORIN_CLIPBOARD_USE}" ${sources})
    list(JOIN clipboard ":" clipboard_tests)
    set(common_properties ENVIRONMENT "QUORIN_TEST_ROOT=${CMAKE_BINARY_DIR}/test-home"
                          FAIL_REGULAR_EXPRESSION "${QUORIN_TEST_FAILURES}")
    if(SORVEL_SANITIZER)
        if(DEFINED QUORIN_LANE_${name})
            add_dependencies(quorin_lane_tests ${name})
            string(REPLACE ":" ";" lane_patterns "${QUORIN_LANE_${name}}")
            quorin_tests_matching(lane_clipboard "${clipboard}" ${lane_patterns})
            list(JOIN lane_clipboard ":" lane_clipboard_tests)
            set(excluded "${screen_tests}:${QUORIN_LANE_EXCLUDED}")
            foreach(kind IN ITEMS other clipboard)
                set(lock)
                if(kind STREQUAL "clipboard")
                    if(NOT lane_clipboard)
                        continue()
                    endif()
                    set(filter "${lane_clipboard_tests}-${excluded}")
                    set(lock RESOURCE_LOCK display-clipboard)
                elseif(clipboard)
                    set(filter "${QUORIN_LANE_${name}}-${excluded}:${clipboard_tests}")
                else()
                    set(filter "${QUORIN_LANE_${name}}-${excluded}")
                endif()
                gtest_discover_tests(${name}
                    TEST_FILTER "${filter}"
                    DISCOVERY_MODE PRE_TEST
                    DISCOVERY_TIMEOUT 120
                    PROPERTIES LABELS "${SORVEL_SANITIZER}" ${common_properties} ${lock})
            endforeach()
        endif()
        return()
    endif()
    # Tests that write pictures for people to look at carry the label "picture" ("<label>-picture"
    # where the folder has a label of its own, so that -L picture and -L <label> both find them):
    # suites named "...Png..." and every test whose body writes a PNG. Tests that move the focus,
    # the pointer or window stacking on the shared display need it to themselves: they run alone,
    # and so hold its clipboard too.
    # Each test is registered by exactly one kind; a kind that is the meeting of two lists is
    # worked out here, as a gtest filter can only join its patterns.
    quorin_tests_whose_body_matches(pictures "${QUORIN_PICTURE_WRITE}" ${sources})
    quorin_tests_matching(screen_pictures "${pictures}" ${QUORIN_SCREEN_TESTS})
    foreach(screen ${QUORIN_SCREEN_TESTS})
        if(screen MATCHES "^[^.]*Png[^.]*\\.")
            list(APPEND screen_pictures ${screen})
        endif()
    endforeach()
    set(clipboard_pictures)
    foreach(test ${clipboard})
        if(test IN_LIST pictures OR test MATCHES "^[^.]*Png[^.]*\\.")
            list(APPEND clipboard_pictures ${test})
        endif()
    endforeach()
    list(JOIN pictures ":" picture_tests)
    list(JOIN screen_pictures ":" screen_picture_tests)
    list(JOIN clipboard_pictures ":" clipboard_picture_tests)
    set(picture_label picture)
    if(NOT ARG_LABEL STREQUAL "unit")
        set(picture_label ${ARG_LABEL}-picture)
    endif()
    foreach(kind IN ITEMS other picture clipboard clipboard-picture screen screen-picture)
        set(serial FALSE)
        set(lock)
        set(label ${ARG_LABEL})
        if(kind STREQUAL "picture")
            set(filter "*Png*.*:${picture_tests}-${screen_tests}:${clipboard_tests}")
            set(label ${picture_label})
        elseif(kind STREQUAL "clipboard")
            set(filter "${clipboard_tests}-*Png*.*:${picture_tests}:${screen_tests}")
            set(lock RESOURCE_LOCK display-clipboard)
        elseif(kind STREQUAL "clipboard-picture")
            set(filter "${clipboard_picture_tests}-${screen_tests}")
            set(label ${picture_label})
            set(lock RESOURCE_LOCK display-clipboard)
        elseif(kind STREQUAL "screen")
            set(filter "${screen_tests}-*Png*.*:${picture_tests}")
            set(serial TRUE)
            set(lock RESOURCE_LOCK display-clipboard)
        elseif(kind STREQUAL "screen-picture")
            set(filter "${screen_picture_tests}")
            set(label ${picture_label})
            set(serial TRUE)
            set(lock RESOURCE_LOCK display-clipboard)
        else()
            set(filter "-*Png*.*:${picture_tests}:${screen_tests}:${clipboard_tests}")
        endif()
        # An empty list as a filter would take every test.
        if(filter STREQUAL "" OR (filter MATCHES "^-" AND NOT kind STREQUAL "other"))
            continue()
        endif()
        gtest_discover_tests(${name}
            TEST_FILTER "${filter}"
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS ${label} ${common_properties} RUN_SERIAL ${serial} ${lock})
    endforeach()
endfunction()
