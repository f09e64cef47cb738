#pragma once

// The run every print job shares: start the job, paint its pages each on a new sheet, report and
// read Cancel, and end it. A page that fails ends the run and is not counted.

#include <functional>
#include <string>

class QPainter;
class QPrinter;

namespace vmk {

class Progress;

using PaintPage = std::function<bool(QPainter &painter, int page)>;

// The pages printed (fewer when cancelled), or -1 with the reason in error.
int RunPrintJob(QPrinter &printer, const char *jobName, int pages, Progress &progress,
                std::string &error, const PaintPage &paint);

// Worker threads that decode pictures while pages print.
int PrintWorkers();

} // namespace vmk
