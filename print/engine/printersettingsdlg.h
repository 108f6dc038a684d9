#pragma once
// The printer settings of a print: the printer, all pages or a range, the copies, their collation
// (when copies are printed from prepared pages) and the orientation.

#include "platform/ui/dialog.h"
#include "print/engine/pressan_export.h"

#include <string>

namespace qx::print {

class PRESSAN_EXPORT CVelRpPrinterSettingsDlg : public ui::Dialog {
public:
    enum Control : int {
        idPrinter = 1100, idAllPages = 1101, idSomePages = 1102, idPageFrom = 1103, idPageTo = 1104,
        idCopies = 1105, idCopiesSpin = 1106, idCollate = 1107, idPortrait = 1108, idLandscape = 1109,
    };

    explicit CVelRpPrinterSettingsDlg(QWidget* parent = nullptr);

    std::string printer;
    int pageFrom = 1;
    int pageTo = 0; // 0: every page
    int copies = 1;
    bool collate = true;
    bool offerCollate = true;
    bool landscape = false;

protected:
    bool onInitDialog() override;
    void onOK() override;
};

} // namespace qx::print
