#pragma once
// The print dialog of list printouts, "Wydruk listy": the print dialog with "&Ustawienia ...",
// which edits a copy of the grid report's options and takes it over on OK, and "Przywróć
// ustawienia z listy", which fills the options from the list again. It remembers the printer and
// the text printout switch in the report between openings and turns the page for a landscape
// printer setting.

#include "print/engine/printdlg.h"
#include "print/grid/gridreport.h"

namespace qx::print {

class MIRREL_EXPORT CVelRpPrintGridDlg : public CVelRpPrintDlg {
public:
    enum : int { idSettings = 6789, idRestore = 15591 };

    explicit CVelRpPrintGridDlg(QWidget* parent = nullptr);

    // The folder of report modules of list printouts, shared by every dialog of the program.
    static void SetReportPath(const char* path);
    static const std::string& GetReportPath();

    CVelRpReportGridBase* GridReport() const { return dynamic_cast<CVelRpReportGridBase*>(GetRpReport()); }

    void OnVelrpUstawieniaInne();
    void OnRestoreUstawienia();

protected:
    // Shared by every dialog of the program; the last SetReportPath wins.
    static std::string m_strReportPath;

    bool onInitDialog() override;
    bool DoDataExchange(bool save) override;
    int OnPreparePrinting() override;
};

} // namespace qx::print
