#pragma once

// The catalogue document: the photos and their information in one XML vocabulary, in the web
// form (parameters of a publishing run and every listed photo) and the export form (the
// selected photos). Both forms share the Image element.

#include "publish/WebJob.h"
#include "publish/XmlOutput.h"

#include <span>

namespace vmk {
struct ColumnDefinition;
class DirectoryInfo;
} // namespace vmk

namespace vmk::publish {

using Columns = std::span<const ColumnDefinition>;
using Photos = std::span<const DirectoryInfo *const>;

// Each returns whether the stream is still good after writing.
bool WriteCatalogueParameters(const WebGenerationJob &job, Columns columns, XmlWriter &out);
bool WriteImagesElement(Columns columns, Photos photos, XmlWriter &out);
bool WriteImageElement(Columns columns, const DirectoryInfo &photo, XmlWriter &out);
// Nothing (and true) when the photo has no value in the column.
bool WriteColumnElement(const ColumnDefinition &column, const DirectoryInfo &photo, XmlWriter &out);
bool WriteAttributeElements(const ColumnDefinition &column, const DirectoryInfo &photo,
                            XmlWriter &out);

// The whole documents.
bool WriteWebDocument(const WebGenerationJob &job, Columns columns, Photos photos, XmlWriter &out);
bool WriteExportDocument(Columns columns, Photos photos, XmlWriter &out);

// The "Type" attribute of a column type code.
std::string_view XmlColumnTypeName(int type);

} // namespace vmk::publish
