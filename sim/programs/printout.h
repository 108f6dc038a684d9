#pragma once
// A stand-in program's printout: a titled page of lines, on a printer of the print engine or, when
// the printer's name is a path ending in ".pdf", into that PDF file. A printer's name that is a
// folder takes the printouts of a bulk run, one PDF file per document named `fileName` (with
// ".pdf"). Needs the application object of Qt's GUI. Throws qx::base::Error when the printer or the
// folder does not exist or the file cannot be written, its text the cause in lower case, to follow
// what was not printed.

#include <string>
#include <vector>

namespace qx::sim {

void printDocument(const std::string& title, const std::vector<std::string>& lines, const std::string& printer,
                   long copies, const std::string& fileName);

} // namespace qx::sim
