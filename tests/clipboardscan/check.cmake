# Checks that the tests found to use the display's clipboard are those of the fixture that do, and
# that the gtest patterns the registration works out meet the names they match.
# Usage: cmake -DROOT=<source folder> -P check.cmake
include(${ROOT}/cmake/QuorinSources.cmake)

quorin_tests_whose_body_matches(found "${QUORIN_CLIPBOARD_USE}" ${CMAKE_CURRENT_LIST_DIR}/ClipboardUses.cpp)
set(expected ClipboardScan.ByName ClipboardScanFixture.ByKey */ClipboardScanRows.ByCall/*
             ClipboardScanTypes/*.ByCall)
if(NOT found STREQUAL expected)
    message(FATAL_ERROR "clipboard tests: found \"${found}\", expected \"${expected}\"")
endif()

# name | pattern | whether it matches
set(rows
    "*/RowsOnScreen.ShowsTheName/*|*OnScreen.*|1"
    "Suite.Name|Suite.*|1"
    "SuiteOther.Name|Suite.*|0"
    "Suite.Name|Suite?Name|1"
    "Prefix/Suite.Name/0|Suite.*|0"
    "Types/*.Name|Types/*|1")
foreach(row ${rows})
    string(REPLACE "|" ";" cells "${row}")
    list(GET cells 0 name)
    list(GET cells 1 pattern)
    list(GET cells 2 matches)
    quorin_tests_matching(matched "${name}" ${pattern})
    if((matched AND NOT matches) OR (NOT matched AND matches))
        message(FATAL_ERROR "\"${pattern}\" on \"${name}\": expected ${matches}, got \"${matched}\"")
    endif()
endforeach()
