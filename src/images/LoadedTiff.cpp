/*
 * Reaches libtiff through function pointers bound at run time rather than linked directly.
 * LoadTiff passes one static record, the library's name and a binding step to LoadLibraryOnce, and
 * returns the TiffApi table that the step fills with libtiff's entry points. Callers then go
 * through the table's members. The three variadic members exist because a bound pointer cannot
 * stand for a C varargs function: each gathers its arguments into a va_list and forwards it to the
 * matching TIFFV entry point.
 */
#include "images/LoadedTiff.h"

#include "images/RuntimeLibrary.h"

#include <cstdarg>

namespace vmk::codec {

int TiffApi::getField(TIFF *tiff, std::uint32_t tag, ...) const
{
    va_list arguments;
    va_start(arguments, tag);
    // The va_list is used by this one call only and is closed straight after, as va_start requires
    // on every path.
    const int result = vGetField(tiff, tag, arguments);
    va_end(arguments);
    return result;
}

int TiffApi::getFieldDefaulted(TIFF *tiff, std::uint32_t tag, ...) const
{
    va_list arguments;
    va_start(arguments, tag);
    const int result = vGetFieldDefaulted(tiff, tag, arguments);
    va_end(arguments);
    return result;
}

int TiffApi::setField(TIFF *tiff, std::uint32_t tag, ...) const
{
    va_list arguments;
    va_start(arguments, tag);
    const int result = vSetField(tiff, tag, arguments);
    va_end(arguments);
    return result;
}

const TiffApi *LoadTiff(std::string &error)
{
    // constinit sets the record to its empty state at compile time, so no dynamic initialization
    // order decides when it is ready. Every call of LoadTiff passes this same record.
    constinit static LoadedLibrary<TiffApi> loaded{};
    return LoadLibraryOnce(
        loaded, VMK_TIFF_SONAME, "TIFF library",
        [](RuntimeLibrary &library, TiffApi &api) {
            // Each Bind looks up the exported symbol spelled exactly as given and stores it in the
            // named member.
            library.Bind("TIFFSetErrorHandler", api.setErrorHandler);
            library.Bind("TIFFSetWarningHandler", api.setWarningHandler);
            library.Bind("TIFFOpenOptionsAlloc", api.openOptionsAlloc);
            library.Bind("TIFFOpenOptionsFree", api.openOptionsFree);
            library.Bind("TIFFOpenOptionsSetErrorHandlerExtR", api.openOptionsSetErrorHandlerExtR);
            library.Bind("TIFFOpenOptionsSetWarningHandlerExtR",
                         api.openOptionsSetWarningHandlerExtR);
            library.Bind("TIFFOpenOptionsSetMaxSingleMemAlloc",
                         api.openOptionsSetMaxSingleMemAlloc);
            library.Bind("TIFFClientOpenExt", api.clientOpenExt);
            library.Bind("TIFFClose", api.close);
            library.Bind("TIFFVGetField", api.vGetField);
            library.Bind("TIFFVGetFieldDefaulted", api.vGetFieldDefaulted);
            library.Bind("TIFFVSetField", api.vSetField);
            library.Bind("TIFFRGBAImageOK", api.rgbaImageOK);
            library.Bind("TIFFRGBAImageBegin", api.rgbaImageBegin);
            library.Bind("TIFFRGBAImageGet", api.rgbaImageGet);
            library.Bind("TIFFRGBAImageEnd", api.rgbaImageEnd);
            library.Bind("TIFFIsTiled", api.isTiled);
            library.Bind("TIFFTileSize", api.tileSize);
            library.Bind("TIFFComputeTile", api.computeTile);
            library.Bind("TIFFReadEncodedTile", api.readEncodedTile);
            library.Bind("TIFFComputeStrip", api.computeStrip);
            library.Bind("TIFFReadEncodedStrip", api.readEncodedStrip);
            library.Bind("TIFFDefaultStripSize", api.defaultStripSize);
            library.Bind("TIFFWriteScanline", api.writeScanline);
            library.Bind("TIFFWriteDirectory", api.writeDirectory);
        },
        error);
}

} // namespace vmk::codec
