#pragma once
// The print dialog for reports of the standard page layout: two titles, a standard document
// header, a firm header, a date line and a footer, each a named group or aliased cell of the
// definition, written into the freshly loaded definition before every preparation.

#include "print/engine/printdlg.h"

namespace qx::print {

class PRESSAN_EXPORT CVelRpPrintTextDlg : public CVelRpPrintDlg {
public:
    explicit CVelRpPrintTextDlg(QWidget* parent = nullptr);
    CVelRpPrintTextDlg& operator=(const CVelRpPrintTextDlg& source);

    int m_bTytul1 = 1;
    std::string m_strTytul1 = "Tytuł";
    int m_bTytul2 = 0;
    std::string m_strTytul2 = "Podtytuł";
    int m_bNaglowekStandardowy = 0;
    int m_bStopkaDomyslna = 1;
    std::string m_strStopka;
    int m_bFirmaDomyslna = 1;
    std::string m_strFirma;
    int m_bData = 1;
    com::OleDateTime m_dtData;

protected:
    // The options in their order, up to the first whose group or cell the definition lacks.
    int OnPreparePrinting() override;
};

} // namespace qx::print
