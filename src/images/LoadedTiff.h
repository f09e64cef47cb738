#pragma once

// libtiff opened at run time (see RuntimeLibrary.h): the functions the TIFF codec calls. The
// header still gives the types, constants and macros such as TIFFGetR.

#include <cstdint>
#include <string>

#include <tiffio.h>

namespace vmk::codec {

struct TiffApi
{
    decltype(&TIFFSetErrorHandler) setErrorHandler;
    decltype(&TIFFSetWarningHandler) setWarningHandler;
    decltype(&TIFFOpenOptionsAlloc) openOptionsAlloc;
    decltype(&TIFFOpenOptionsFree) openOptionsFree;
    decltype(&TIFFOpenOptionsSetErrorHandlerExtR) openOptionsSetErrorHandlerExtR;
    decltype(&TIFFOpenOptionsSetWarningHandlerExtR) openOptionsSetWarningHandlerExtR;
    decltype(&TIFFOpenOptionsSetMaxSingleMemAlloc) openOptionsSetMaxSingleMemAlloc;
    decltype(&TIFFClientOpenExt) clientOpenExt;
    decltype(&TIFFClose) close;
    decltype(&TIFFVGetField) vGetField;
    decltype(&TIFFVGetFieldDefaulted) vGetFieldDefaulted;
    decltype(&TIFFVSetField) vSetField;
    decltype(&TIFFRGBAImageOK) rgbaImageOK;
    decltype(&TIFFRGBAImageBegin) rgbaImageBegin;
    decltype(&TIFFRGBAImageGet) rgbaImageGet;
    decltype(&TIFFRGBAImageEnd) rgbaImageEnd;
    decltype(&TIFFIsTiled) isTiled;
    decltype(&TIFFTileSize) tileSize;
    decltype(&TIFFComputeTile) computeTile;
    decltype(&TIFFReadEncodedTile) readEncodedTile;
    decltype(&TIFFComputeStrip) computeStrip;
    decltype(&TIFFReadEncodedStrip) readEncodedStrip;
    decltype(&TIFFDefaultStripSize) defaultStripSize;
    decltype(&TIFFWriteScanline) writeScanline;
    decltype(&TIFFWriteDirectory) writeDirectory;

    // TIFFGetField, TIFFGetFieldDefaulted and TIFFSetField, through their va_list forms.
    int getField(TIFF *tiff, std::uint32_t tag, ...) const;
    int getFieldDefaulted(TIFF *tiff, std::uint32_t tag, ...) const;
    int setField(TIFF *tiff, std::uint32_t tag, ...) const;
};

// libtiff's functions, the library opened on the first call; nullptr with the reason in error
// when it cannot be loaded or lacks one of them.
const TiffApi *LoadTiff(std::string &error);

} // namespace vmk::codec
