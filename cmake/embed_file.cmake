# Turns one file into a C++ source that defines its bytes (run as: cmake -DIN=... -DOUT=... -DSYMBOL=... -P).
file(READ "${IN}" hex HEX)
file(SIZE "${IN}" size)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Line breaks every 32 bytes keep the generated file readable for compilers and editors.
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}" "// Generated from ${IN}; do not edit.\n#include <cstddef>\n#include <span>\n\n"
    "namespace vc::assets {\nnamespace {\nalignas(16) const unsigned char data[${size} + 1] = {\n${bytes}0};\n}\n"
    "extern const std::span<const unsigned char> ${SYMBOL};\n"
    "const std::span<const unsigned char> ${SYMBOL}{data, ${size}};\n}  // namespace vc::assets\n")
