// The workstation's printers in a list or combo box.
#include "controls/dialogs/fillers_dict.h"

#include <QtPrintSupport/QPrinterInfo>

namespace qx::controls {

PrinterList WorkstationPrinters()
{
    PrinterList printers;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        printers.names.push_back(name.toStdString());
    printers.defaultName = QPrinterInfo::defaultPrinterName().toStdString();
    return printers;
}

int LB_CB_FillPrintersList(ListKind kind, CFlgDataExchange& dx, int id, const PrinterList& printers)
{
    ListControl box(dx.Control(id), kind);
    if (!box.valid())
        return 0;
    box.reset();
    for (const std::string& name : printers.names)
        if (box.insertString(-1, name) < 0)
            break;
    const int chosen = printers.defaultName.empty() ? -1 : box.findStringExact(printers.defaultName);
    if (box.count() > 0)
        box.setCurrentIndex(chosen >= 0 ? chosen : 0);
    return 1;
}

int LB_CB_FillPrintersList(ListKind kind, CFlgDataExchange& dx, int id)
{
    return LB_CB_FillPrintersList(kind, dx, id, WorkstationPrinters());
}

int CB_FillPrintersList(CFlgDataExchange& dx, int id)
{
    return LB_CB_FillPrintersList(ListKind::combo, dx, id);
}

int LB_FillPrintersList(CFlgDataExchange& dx, int id)
{
    return LB_CB_FillPrintersList(ListKind::list, dx, id);
}

} // namespace qx::controls
