// The workstation's printers in a list or combo box.
#include "controls/dialogs/fillers_dict.h"

#include "controls/views/combohyperlink.h"
#include "platform/ui/message.h"

#include <QtPrintSupport/QPrinterInfo>

namespace qx::controls {

// Names are converted to UTF-8. When the system has no default printer, defaultName is empty.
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
    // Index -1 inserts at the end, so walking backwards shows the names in reverse: A, B, C become
    // C, B, A. A negative result ends the loop; the names already inserted stay and the function
    // still returns 1.
    for (auto name = printers.names.rbegin(); name != printers.names.rend(); ++name)
        if (box.insertString(-1, *name) < 0)
            break;
    // Without a default, or when the box does not hold it, the first item is selected; an empty
    // box gets no selection.
    const int chosen = printers.defaultName.empty() ? -1 : box.findStringExact(printers.defaultName);
    if (box.count() > 0)
        box.setCurrentIndex(chosen >= 0 ? chosen : 0);
    return 1;
}

namespace {

// The values of the Windows combo box messages. The overload below only compares them and sends
// none.
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;

} // namespace

// The messages say which box it is: a combo box's or a list box's set.
int LB_CB_FillPrintersList(UINT resetMessage, UINT insertMessage, UINT findExactMessage, UINT setSelectionMessage,
                           CFlgDataExchange& dx, int id)
{
    // All four must belong to one set. A mix, such as a combo reset with a list insert, matches
    // neither and returns 0 without touching the box.
    const bool combo = resetMessage == CB_RESETCONTENT && insertMessage == CB_INSERTSTRING &&
                       findExactMessage == CB_FINDSTRINGEXACT && setSelectionMessage == CB_SETCURSEL;
    const bool list = resetMessage == LB_RESETCONTENT && insertMessage == LB_INSERTSTRING &&
                      findExactMessage == LB_FINDSTRINGEXACT && setSelectionMessage == LB_SETCURSEL;
    if (!combo && !list)
        return 0;
    return LB_CB_FillPrintersList(combo ? ListKind::combo : ListKind::list, dx, id, WorkstationPrinters());
}

int CB_FillPrintersList(CFlgDataExchange& dx, int id)
{
    return LB_CB_FillPrintersList(CB_RESETCONTENT, CB_INSERTSTRING, CB_FINDSTRINGEXACT, CB_SETCURSEL, dx, id);
}

int LB_FillPrintersList(CFlgDataExchange& dx, int id)
{
    return LB_CB_FillPrintersList(LB_RESETCONTENT, LB_INSERTSTRING, LB_FINDSTRINGEXACT, LB_SETCURSEL, dx, id);
}

} // namespace qx::controls
