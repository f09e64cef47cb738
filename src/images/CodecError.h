#pragma once

// Result numbers of every codec operation; 0 is success.

#include "images/ImagesExport.h"

#include <string>

namespace vmk {

using CodecError = unsigned;

namespace codec {
inline constexpr CodecError kOk = 0;
inline constexpr CodecError kOutOfMemory = 1; // also: the picture is over the size limit
inline constexpr CodecError kFileOpen = 2;
inline constexpr CodecError kFileRead = 3;
inline constexpr CodecError kFileWrite = 4;
inline constexpr CodecError kBadParam = 5;
inline constexpr CodecError kBadBmp = 6;
inline constexpr CodecError kBadRle = 7; // also other compressions that are not read
inline constexpr CodecError kBadJpeg = 9;
inline constexpr CodecError kAborted = 14;
inline constexpr CodecError kBadPng = 15;
inline constexpr CodecError kPngInternal = 16;
inline constexpr CodecError kUnexpected = 17;
inline constexpr CodecError kTiffInternal = 19;
inline constexpr CodecError kBadTiff = 20;
inline constexpr CodecError kBadPcx = 22;
inline constexpr CodecError kBadMetafile = 27;
inline constexpr CodecError kBadTga = 32;
} // namespace codec

// The message for a result number: a fixed text for the known numbers, "Error #N!" otherwise.
VMK_IMAGES_EXPORT std::string ErrorText(CodecError code);

} // namespace vmk
