# veskora_embed_fixtures(<target> <folder>): builds every file of the folder into the target and a table that
# tests/support/fixtures.h reads by file name, so the tests find their fixtures on both targets (wine included).
function(veskora_embed_fixtures target folder)
    file(GLOB files CONFIGURE_DEPENDS "${folder}/*")
    set(entries "")
    set(declarations "")
    foreach(file ${files})
        get_filename_component(name "${file}" NAME)
        string(MAKE_C_IDENTIFIER "fixture_${name}" symbol)
        veskora_embed(${target} ${symbol} "${file}")
        string(APPEND declarations "extern const std::span<const unsigned char> ${symbol};\n")
        string(APPEND entries "        {\"${name}\", vc::assets::${symbol}},\n")
    endforeach()
    set(out "${CMAKE_BINARY_DIR}/embedded/fixture_table.cpp")
    file(CONFIGURE OUTPUT "${out}" CONTENT "// Generated from ${folder}; do not edit.
#include \"support/fixtures.h\"

#include <string_view>
#include <utility>

namespace vc::assets {
${declarations}}

namespace vc::test {

const std::span<const std::pair<std::string_view, std::span<const unsigned char>>> fixture_table() {
    static const std::pair<std::string_view, std::span<const unsigned char>> table[] = {
${entries}        {\"\", {}},
    };
    return table;
}

}  // namespace vc::test
" @ONLY)
    target_sources(${target} PRIVATE "${out}")
endfunction()
