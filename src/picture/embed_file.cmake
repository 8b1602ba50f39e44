# Writes a C++ source that holds the bytes of a file, for a program that must carry the file
# inside it (the label font: the Windows program finds no system copy of it).
# cmake -DINPUT=file -DOUTPUT=source.cpp -DNAME=identifier -P embed_file.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR bytes "${digits} / 2")
# A string literal of \x escapes, 32 bytes a line; every byte is escaped, so no escape runs
# into the next character.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
string(REPEAT "\\\\x.." 32 line)
string(REGEX REPLACE "(${line})" "\\1\"\n    \"" escaped "${escaped}")
get_filename_component(source ${INPUT} NAME)
file(WRITE ${OUTPUT}.tmp "// Generated from ${source} at build time; do not edit.
#include <cstddef>

namespace mc {

extern const unsigned char ${NAME}[];
extern const std::size_t ${NAME}Size;

alignas(4) const unsigned char ${NAME}[] =
    \"${escaped}\";
const std::size_t ${NAME}Size = ${bytes};

} // namespace mc
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
