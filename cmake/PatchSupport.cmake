# Helpers for compiling patched copies of Debian's framework sources.
#
# Each change names the exact text it replaces. If the installed source no longer contains that
# text, configuration stops, so that a framework update is looked at again instead of silently
# losing (or half-applying) one of our changes.

# Replaces `before` by `after` in the variable named `textVar`; `what` says which change failed.
function(tolm_patch_text textVar what before after)
    string(FIND "${${textVar}}" "${before}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "The installed framework source differs from the one Tolm patches (${what}): check ${tolmPatchedFrom}")
    endif()

    string(REPLACE "${before}" "${after}" patched "${${textVar}}")
    set(${textVar} "${patched}" PARENT_SCOPE)
endfunction()

# Writes `text` to `path`, touching the file only when it changed so nothing rebuilds needlessly.
function(tolm_write_patched path text)
    file(WRITE "${path}.new" "${text}")
    file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
endfunction()
