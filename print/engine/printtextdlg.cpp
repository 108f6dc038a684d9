/*
 * Writes the options of a text print into the report's definition just before the report is
 * prepared. OnPreparePrinting finds groups and cells by their names, hides them or replaces their
 * expressions, and then passes on to the base class. The names are part of the contract with the
 * definitions: a group or cell renamed there is no longer found here.
 */
#include "print/engine/printtextdlg.h"

namespace qx::print {

using report::ov_string;

namespace {

// Set in a group's flags to hide it and cleared to show it; the other bits stay as they are.
constexpr std::int32_t kGroupHidden = 0x80000;

} // namespace

CVelRpPrintTextDlg::CVelRpPrintTextDlg(QWidget* parent)
    : CVelRpPrintDlg(kTemplateWithoutDate, parent), m_dtData(com::OleDateTime::now())
{
    // Set in the body because the member belongs to the base class, whose constructor has already
    // run.
    m_nFlags = kDefaultFlags;
}

// Copies the base part first and then the options one by one. A new option has to be added here as
// well, or an assignment leaves its old value.
CVelRpPrintTextDlg& CVelRpPrintTextDlg::operator=(const CVelRpPrintTextDlg& source)
{
    CVelRpPrintDlg::operator=(source);
    m_bTytul1 = source.m_bTytul1;
    m_strTytul1 = source.m_strTytul1;
    m_bTytul2 = source.m_bTytul2;
    m_strTytul2 = source.m_strTytul2;
    m_bNaglowekStandardowy = source.m_bNaglowekStandardowy;
    m_bStopkaDomyslna = source.m_bStopkaDomyslna;
    m_strStopka = source.m_strStopka;
    m_bFirmaDomyslna = source.m_bFirmaDomyslna;
    m_strFirma = source.m_strFirma;
    m_bData = source.m_bData;
    m_dtData = source.m_dtData;
    return *this;
}

int CVelRpPrintTextDlg::OnPreparePrinting()
{
    report::CReport& definition = m_pRpReport->GetReport();
    report::rGroup* group = nullptr;
    report::CXTextCell* cell = nullptr;
    // findGroup and findCell leave their result in group and cell, which show and the calls on
    // cell then use. Use those only after a search that returned true. m_pRpReport must be set
    // before this method runs.
    const auto findGroup = [&](const char* name) {
        const int index = m_pRpReport->FindGroupByName(name);
        group = index < 0 ? nullptr : &definition.groups.Element(index);
        return group != nullptr;
    };
    const auto findCell = [&](const char* alias) {
        const int index = m_pRpReport->FindCellByAlias(alias);
        cell = index < 0 ? nullptr : &definition.cells.Element(index);
        return cell != nullptr;
    };
    const auto show = [&](bool on) { group->flags = on ? (group->flags & ~kGroupHidden) : (group->flags | kGroupHidden); };
    // The options are cell expressions: what stands in braces in them is script.
    const auto expression = [](const std::string& text) { return ov_string(text.c_str()); };

    // A definition without a group or cell an option names is printed as it stands from there on:
    // neither the remaining options nor the print date and page total are applied.
    const struct {
        int on;
        const std::string& text;
        const char* group;
        const char* alias;
    } titles[] = {
        {m_bTytul1, m_strTytul1, "Nagłówek dokumentu - tytuł 1", "Tytuł - 1"},
        {m_bTytul2, m_strTytul2, "Nagłówek dokumentu - tytuł 2", "Tytuł - 2"},
    };
    for (const auto& title : titles) {
        if (!title.on) {
            if (!findGroup(title.group))
                return 0;
            // A title that is off loses its whole group. One that is on with an empty text keeps
            // the wording of the definition.
            show(false);
        } else if (!title.text.empty()) {
            if (!findCell(title.alias))
                return 0;
            cell->SetExpr(expression(title.text));
        }
    }
    if (!findGroup("Standardowy nagłówek dokumentu"))
        return 0;
    show(m_bNaglowekStandardowy != 0);
    if (!findCell("Standardowy nagłówek dokumentu"))
        return 0;
    cell->SetVisible(m_bNaglowekStandardowy);
    cell->SetExpr(ov_string("ma byc funkcja do tego!"));
    // With the default footer the cell is left alone. Otherwise m_strStopka replaces it even when
    // empty, unlike the titles.
    if (!m_bStopkaDomyslna) {
        if (!findCell("Stopka"))
            return 0;
        cell->SetExpr(expression(m_strStopka));
    }
    if (!m_bFirmaDomyslna) {
        if (!findCell("Nagłówek - firma"))
            return 0;
        // SetExpr replaces the whole expression, so the script that raises the page number
        // g_nStrona has to go in front of the company text; the text alone would not count pages.
        cell->SetExpr(ov_string("{g_nStrona = g_nStrona + 1}") + expression(m_strFirma));
    }
    if (!findCell("Nagłówek - data"))
        return 0;
    // Without a date the cell is hidden; otherwise it gets m_dtData as day, month and four-digit
    // year.
    if (!m_bData)
        cell->SetVisible(0);
    else
        cell->SetExpr(expression(m_dtData.format("%d.%m.%Y")));
    return CVelRpPrintDlg::OnPreparePrinting();
}

} // namespace qx::print
