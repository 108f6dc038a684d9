#include "print/engine/printtextdlg.h"

#include "report/runtime/script_sections.h"

namespace qx::print {

using report::ov_string;

namespace {

constexpr std::int32_t kGroupHidden = 0x80000;

} // namespace

CVelRpPrintTextDlg::CVelRpPrintTextDlg(QWidget* parent)
    : CVelRpPrintDlg(kTemplateWithoutDate, parent), m_dtData(com::OleDateTime::now())
{
    m_nFlags = kDefaultFlags;
}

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
    const auto group = [&](const char* name) -> report::rGroup* {
        const int index = m_pRpReport->FindGroupByName(name);
        return index < 0 ? nullptr : &definition.groups.Element(index);
    };
    const auto cell = [&](const char* alias) -> report::CXTextCell* {
        const int index = m_pRpReport->FindCellByAlias(alias);
        return index < 0 ? nullptr : &definition.cells.Element(index);
    };
    const auto show = [](report::rGroup* g, bool on) {
        if (g)
            g->flags = on ? (g->flags & ~kGroupHidden) : (g->flags | kGroupHidden);
    };
    // Texts the user typed print as they stand: braces in them are no script.
    const auto literal = [](const std::string& text) { return ov_string(report::script::LiteralCellText(text).c_str()); };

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
        if (!title.on)
            show(group(title.group), false);
        else if (!title.text.empty())
            if (report::CXTextCell* c = cell(title.alias))
                c->SetExpr(literal(title.text));
    }
    show(group("Standardowy nagłówek dokumentu"), m_bNaglowekStandardowy != 0);
    if (report::CXTextCell* c = cell("Standardowy nagłówek dokumentu"))
        c->SetVisible(m_bNaglowekStandardowy);
    if (!m_bStopkaDomyslna)
        if (report::CXTextCell* c = cell("Stopka"))
            c->SetExpr(literal(m_strStopka));
    if (!m_bFirmaDomyslna)
        if (report::CXTextCell* c = cell("Nagłówek - firma"))
            c->SetExpr(ov_string("{g_nStrona = g_nStrona + 1}") + literal(m_strFirma));
    if (report::CXTextCell* c = cell("Nagłówek - data")) {
        if (!m_bData)
            c->SetVisible(0);
        else
            c->SetExpr(literal(m_dtData.format("%d.%m.%Y")));
    }
    return CVelRpPrintDlg::OnPreparePrinting();
}

} // namespace qx::print
