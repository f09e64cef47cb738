# Writes OUTPUT, a C++ source that holds files as constant data for EmbeddedFiles(): FILES is a
# list of NAME=PATH separated by "|". The library keeps no static objects, so the files are plain
# arrays rather than Qt resources, which register themselves through one.
string(REPLACE "|" ";" entries "${FILES}")
set(arrays "")
set(table "")
set(index 0)
foreach(entry IN LISTS entries)
    string(FIND "${entry}" "=" at)
    string(SUBSTRING "${entry}" 0 ${at} name)
    math(EXPR from "${at} + 1")
    string(SUBSTRING "${entry}" ${from} -1 path)
    file(READ "${path}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
    string(APPEND arrays "constexpr unsigned char kFile${index}[] = {\n    ${bytes}};\n")
    string(APPEND table "    {\"${name}\", kFile${index}, sizeof kFile${index}},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Made by EmbedFiles.cmake from the help pages and icons of the editor.
#include \"editor/qt/EmbeddedFiles.h\"

namespace vmk::editor {
namespace {

${arrays}
constexpr EmbeddedFile kFiles[] = {
${table}};

} // namespace

std::span<const EmbeddedFile> EmbeddedFiles()
{
    return kFiles;
}

} // namespace vmk::editor
")
# Unchanged files keep their time, so nothing is compiled again.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
