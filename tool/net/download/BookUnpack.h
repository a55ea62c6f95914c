#pragma once
// A zipped book's two archives unpacked in the temporary folder: each
// header file with a data file of the same name becomes a record of the
// selection list of its own and a book on the pen.
#include "tool/net/download/BookFileNames.h"
#include "tool/net/download/DownloadRun.h"

// Done once the pairs are written; Failed (with the run's reason) when an
// archive cannot be unpacked; Stopped when the run must end.
Step UnpackBook(DownloadRun& run, const BookFileNames& names);
