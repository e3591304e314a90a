# Runs the LV2 project's validator on the built bundle: cmake -DBUNDLE=... -DPLUGIN_URI=... -P
#
# Every error must come from what the framework writes and hosts rely on as it stands:
# - each choice parameter carries lv2:portProperty lv2:enumeration, whose declared domain is ports
#   only; hosts (Ardour, jalv) read it on parameters too to offer a menu, so it stays;
# - the editor's description lists ui:noUserResize among its extension data and opts:interface
#   among its optional features (the reverse of their declared kinds); hosts look both up by URI.
# Anything else, in particular about the plug-in, its parameters or its presets, fails the test.
file(GLOB ttlFiles "${BUNDLE}/*.ttl")
execute_process(COMMAND lv2_validate ${ttlFiles}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
string(APPEND output "\n${errors}")

if(NOT output MATCHES "Found [0-9]+ errors? among")
    message(FATAL_ERROR "lv2_validate did not run (${result}):\n${output}")
endif()

string(REPLACE "\n" ";" lines "${output}")
set(message "")
set(fields "")
set(unexpected "")
set(count 0)

# An error is its message line followed by the subject, the predicate and the object.
function(check_error)
    list(GET fields 0 subject)
    list(GET fields 1 predicate)
    list(LENGTH fields numFields)
    set(object "")
    if(numFields GREATER 2)
        list(GET fields 2 object)
    endif()

    set(lv2 "http://lv2plug.in/ns/lv2core#")
    if(message MATCHES "Subject not in domain <${lv2}Port>" AND predicate STREQUAL "${lv2}portProperty"
       AND object STREQUAL "${lv2}enumeration" AND subject MATCHES "^${PLUGIN_URI}:[A-Za-z]+$")
        return()
    endif()
    if(message MATCHES "Object not in range" AND subject STREQUAL "${PLUGIN_URI}:UI")
        return()
    endif()

    set(unexpected "${unexpected}\n${message}: ${subject} ${predicate} ${object}" PARENT_SCOPE)
endfunction()

foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line MATCHES "^error: (.*)")
        set(message "${CMAKE_MATCH_1}")
        set(fields "")
        math(EXPR count "${count} + 1")
    elseif(NOT message STREQUAL "" AND NOT line STREQUAL "" AND NOT line MATCHES "^(Found|Skipping|--)")
        list(APPEND fields "${line}")
        list(LENGTH fields numFields)
        if(numFields EQUAL 3)
            check_error()
            set(message "")
        endif()
    endif()
endforeach()

if(NOT message STREQUAL "")
    check_error()
endif()

if(NOT unexpected STREQUAL "")
    message(FATAL_ERROR "lv2_validate reports errors in the bundle's own data:${unexpected}")
endif()

message(STATUS "lv2_validate: ${count} errors, all from the framework's known descriptions")
