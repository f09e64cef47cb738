/*
 * Turns a codec result number into message text. It scans a fixed table of known codes in order
 * and returns the first match, adding a request to contact support for codes 16 and 17. A code the
 * table lacks gets a numbered message instead.
 */
#include "images/CodecError.h"

#include <string_view>

namespace vmk {
namespace {

// The leading space is there because the sentence is appended straight after the table text.
constexpr std::string_view kSupport = " Please contact technical support.";

struct KnownError
{
    CodecError code;
    std::string_view text;
};

// The codes run from 0 to 36 but skip 8, 12, 33 and 34, so those four get the numbered message.
constexpr KnownError kKnownErrors[] = {
    {0, "no err"},
    {1, "out of memory"},
    {2, "error on file open"},
    {3, "error on file read"},
    {4, "error on file write"},
    {5, "bad user param"},
    {6, "bad BMP file"},
    {7, "some RLE variations are not supported"},
    {9, "bad JPG file"},
    {10, "error with device context"},
    {11, "problem with a GetDIBits call"},
    {13, "resource not found"},
    {14, "callback returned FALSE - operation aborted"},
    {15, "bad PNG file"},
    {16, "internal PNG lib behavior"},
    {17, "misc unexpected behavior error"},
    {18, "trouble creating a font object"},
    {19, "misc internal TIFF error"},
    {20, "invalid TIFF file"},
    {21, "this will not read TIFF-LZW images"},
    {22, "invalid PCX image"},
    {23, "a call to the fn CreateCompatibleBitmap failed"},
    {24, "end of an image while using single-line de/compression"},
    {25, "error during a call to GetDIBits"},
    {26, "device does not support an operation required by this function"},
    {27, "invalid windows metafile"},
    {28, "the file was not of the requested bit-depth"},
    {29, "a call to BitBlt failed."},
    {30, "output buffer is too small for this operation"},
    {31, "not enough room in the output palette to store the colors from this image"},
    {32, "bad TGA File"},
    {35, "a call to the fn CreateDIBitmap failed"},
    {36, "LZW de/compression is not permitted"},
};

} // namespace

std::string ErrorText(CodecError code)
{
    for (const KnownError &known : kKnownErrors) {
        if (known.code != code)
            continue;
        std::string text(known.text);
        // Only these two codes, the PNG library and miscellaneous internal errors, carry the
        // support sentence.
        if (code == 16 || code == 17)
            text += kSupport;
        return text;
    }
    // For example, code 8 gives "Error #8!".
    return "Error #" + std::to_string(code) + "!";
}

} // namespace vmk
