# veskora_embed(<target> <symbol> <file>): builds the file's bytes into <target> as
# `vc::assets::<symbol>`, a std::span<const unsigned char>; declare it where it is used
# (src/assets/embedded.h). The source is regenerated whenever the file changes.
function(veskora_embed target symbol file)
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "${file} is missing; run scripts/setup")
    endif()
    set(out "${CMAKE_BINARY_DIR}/embedded/${symbol}.cpp")
    add_custom_command(
        OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYMBOL=${symbol}
                -P ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
        DEPENDS "${file}" ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
        COMMENT "Embedding ${symbol}"
        VERBATIM)
    target_sources(${target} PRIVATE "${out}")
endfunction()
