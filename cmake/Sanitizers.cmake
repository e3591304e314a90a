# Applies TOLM_SANITIZER to every target defined after this file is included.
if(TOLM_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=thread)
elseif(TOLM_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g)
    add_link_options(-fsanitize=address,undefined)
    # With clang the same build also serves the fuzz targets: every object carries the coverage
    # instrumentation libFuzzer steers by, the framework's XML parser included.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()
elseif(NOT TOLM_SANITIZER STREQUAL "")
    message(FATAL_ERROR "TOLM_SANITIZER must be thread, address or empty, not '${TOLM_SANITIZER}'")
endif()
