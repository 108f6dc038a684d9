/*
 * Keeps printout templates in a database table, each a small text of columns, and joins one with a
 * caller's recordset into a report that is shown for printing or written to a PDF. The data
 * factory supplies the connection and must be held before a template is loaded or saved; the rows
 * arrive separately through SetData. SelectTemplate or Load fills the name and fields, the editor
 * changes them and Save writes them back. BuildReport turns the fields into table columns and
 * writes the definition to a temporary file, which the printing methods remove afterwards. Failure
 * texts gather in m_errors for callers to read.
 */
#include "sim/crtemplate/crtemplate.h"

#include "interfaces/officeconnection.h"
#include "platform/ado/com_objects.h"
#include "platform/ado/command.h"
#include "platform/base/error.h"
#include "platform/base/files.h"
#include "platform/base/tempfile.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messagebox.h"
#include "print/engine/printdlg.h"
#include "report/runtime/page_settings.h"
#include "report/runtime/script_sections.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <sstream>

namespace qx::sim {

using namespace report;

namespace {

constexpr const char* kHead = "QX-CR 1";
// The name the rows are registered under. Cell expressions refer to it, as in {Dane.Kwota}, so the
// row group, the expressions and SetRowSource must all use this one constant.
constexpr const char* kTable = "Dane";

// Every value is declared as text whatever its Variant holds, so statements that need an integer
// cast the placeholder, as in ?::integer. Placeholders are filled by position; the names p1, p2
// are only labels.
std::shared_ptr<ado::Recordset> Query(const std::shared_ptr<ado::Connection>& connection, const char* sql,
                                      std::vector<com::Variant> values)
{
    auto command = ado::Command::create();
    command->setActiveConnection(connection);
    command->setCommandText(sql);
    int n = 0;
    for (com::Variant& value : values)
        command->parameters().append(ado::Command::createParameter("p" + std::to_string(++n), ado::adVarChar,
                                                                   ado::adParamInput, 0, std::move(value)));
    return command->execute();
}

// A long may be 64 bits wide while the Variant holds 32, so ids passed here must fit the 32-bit
// range.
com::Variant Number(long value)
{
    return com::Variant(static_cast<std::int32_t>(value));
}

// Cells are placed by flow, not by coordinates: the first one opens a new line and each later one
// follows its predecessor on the same line. They must therefore be added in reading order.
void AddCell(CReport& report, int group, const std::string& expression, std::int32_t width, bool first, bool bold,
             bool frame, const std::string& alias = {})
{
    CXTextCell cell(group);
    cell.SetExpr(ov_string(expression.c_str()));
    cell.SetAlias(ov_string(alias.c_str()));
    cell.SetPos(0, 0, width, 500);
    cell.SetXTab(first ? xTabLineStart : xTabAfter);
    cell.SetYTab(first ? yTabNewLine : yTabSameLine);
    cell.SetFontName("Arial");
    cell.SetFontSize(bold ? 9 : 8);
    cell.SetFontAttrFlag(1, bold);
    cell.SetMargins(100, 50, 50, 100);
    cell.SetFrameWidth(1, 0);
    cell.SetFrameAttr(frame ? 15 : 0);
    cell.SetWrdWrap(rCell::kWrapWords);
    cell.SetCellLogic(rCell::kCutToHeight, 1);
    cell.SetNumberFormat("Currency");
    cell.SetDateFormat("ShortDate");
    // Appended at the end; BuildReport relies on this when it reaches for the newest cell by the
    // last index.
    report.cells.Insert(cell, -1);
}

// Answers the index of the group just appended, which AddCell needs to put cells into it. Only the
// group that runs over the records names a table.
int AddGroup(CReport& report, const char* name, std::int32_t flags, std::uint32_t height, const char* table = "")
{
    rGroup group;
    group.name = name;
    group.flags = flags;
    group.height = height;
    GroupTable(group) = table;
    report.groups.Insert(group, -1);
    return report.groups.GetLastIndex();
}

// The template's editor: its name and its fields, one per line.
class TemplateEditor : public ui::Dialog {
public:
    enum : int { idName = 100, idFields = 101 };
    TemplateEditor(std::string& name, std::vector<TemplateField>& fields)
        : ui::Dialog(ui::DialogTemplate{"Wzorzec wydruku CR",
                                        {260, 170},
                                        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                        8,
                                        {
                                            {"Static", "Nazwa:", 0, {7, 9, 40, 8}, WS_CHILD | WS_VISIBLE},
                                            {"Edit", "", idName, {50, 7, 150, 14}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER},
                                            {"Static", "Pola (pole, nagłówek i szerokość w mm, rozdzielone tabulatorem):", 0,
                                             {7, 26, 200, 8}, WS_CHILD | WS_VISIBLE},
                                            {"Button", "OK", IDOK, {203, 7, 50, 14}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
                                            {"Button", "Anuluj", IDCANCEL, {203, 24, 50, 14}, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
                                        }}),
          m_name(name), m_fields(fields)
    {
    }

protected:
    // The field list is not among the template's controls but made here, its place converted from
    // dialog units so that it scales with the others.
    bool onInitDialog() override
    {
        qobject_cast<QLineEdit*>(item(idName))->setText(QString::fromStdString(m_name));
        m_text = new QPlainTextEdit(this);
        m_text->setGeometry(units().toPixels(QRect(7, 37, 246, 126)));
        std::string lines;
        // The same line form as TemplateText writes, without the header line, which the user never
        // sees.
        for (const TemplateField& field : m_fields)
            lines += field.name + "\t" + field.heading + "\t" + std::to_string(field.widthMm) + "\n";
        m_text->setPlainText(QString::fromStdString(lines));
        m_text->show();
        return true;
    }
    // Reads the text into a local list first. A refused entry shows the message and returns
    // without the base onOK, so the dialog stays open with what the user typed.
    void onOK() override
    {
        std::vector<TemplateField> fields;
        const std::string name = qobject_cast<QLineEdit*>(item(idName))->text().trimmed().toStdString();
        // The header is put back in front so that the typed text goes through the same parser as a
        // stored template. Text of blank lines alone parses successfully but yields no field,
        // hence the separate check for an empty list.
        if (name.empty() || !ParseTemplate(std::string(kHead) + "\n" + m_text->toPlainText().toStdString(), fields) ||
            fields.empty()) {
            ui::messageBox(this, "Wzorzec wymaga nazwy i co najmniej jednego pola.", "Wzorzec wydruku CR",
                           MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        m_name = name;
        m_fields = std::move(fields);
        ui::Dialog::onOK();
    }

private:
    // References to the caller's own values, which must outlive the dialog. They are written in
    // onOK alone, after the checks, so a cancelled edit leaves them as they were.
    std::string& m_name;
    std::vector<TemplateField>& m_fields;
    // Owned by the dialog as its Qt parent; the pointer only watches it.
    QPointer<QPlainTextEdit> m_text;
};

} // namespace

// The inverse of ParseTemplate: the header, then name, heading and width in millimetres on a line
// per field, separated by tabs. Nothing is escaped, so a name or heading must hold no tab or line
// break; fields that came from ParseTemplate cannot.
std::string TemplateText(const std::vector<TemplateField>& fields)
{
    std::string text = std::string(kHead) + "\n";
    for (const TemplateField& field : fields)
        text += field.name + "\t" + field.heading + "\t" + std::to_string(field.widthMm) + "\n";
    return text;
}

// Collects into a local list and replaces the caller's only on success, so false leaves it
// untouched. A header with no fields after it is a success with an empty list; callers that need a
// field check for that themselves.
bool ParseTemplate(const std::string& text, std::vector<TemplateField>& fields)
{
    std::istringstream lines(text);
    std::string line;
    // Compared as a prefix, so a header line that ends in a carriage return still passes.
    if (!std::getline(lines, line) || line.substr(0, std::string(kHead).size()) != kHead)
        return false;
    std::vector<TemplateField> read;
    while (std::getline(lines, line)) {
        // getline cuts at the line feed only. Left in place, the carriage return of a Windows line
        // end would make a blank line look filled and could end up in a name or heading.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::istringstream parts(line);
        TemplateField field;
        std::string width;
        // Parts the line lacks stay empty. A line of just "Kwota" gives the name Kwota, then the
        // heading Kwota as well and a width of 30.
        std::getline(parts, field.name, '\t');
        std::getline(parts, field.heading, '\t');
        std::getline(parts, width, '\t');
        if (field.name.empty())
            return false;
        if (field.heading.empty())
            field.heading = field.name;
        // Keeps the width between 5 and 400 mm: 1000 becomes 400, and a text that is no number
        // reads as 0 and becomes 5.
        field.widthMm = std::clamp(width.empty() ? 30 : std::atoi(width.c_str()), 5, 400);
        read.push_back(std::move(field));
    }
    fields = std::move(read);
    return true;
}

// Does two things at once: keeps the text for GetErrorCount and GetErrorText, and raises it as COM
// error information. The result is handed back so that a method can end with it directly.
HRESULT CCoCRTemplate::Fail(std::string text)
{
    // By value: the text may be one of m_errors, which the push may move.
    m_errors.push_back(text);
    return com::reportError(E_FAIL, text, controls::IPrintTemplate::iid, clsid);
}

std::shared_ptr<ado::Connection> CCoCRTemplate::Connection()
{
    return interfaces::OfficeConnectionIfAny(m_factory.get());
}

// The first step of the methods that reach the database. It reports the failure itself, so on null
// the callers return E_FAIL without adding a second message.
std::shared_ptr<ado::Connection> CCoCRTemplate::ConnectionOf(IUnknown* factory)
{
    if (!Factory(factory)) {
        Fail("Wzorzec wydruku CR nie otrzymał fabryki danych.");
        return nullptr;
    }
    auto connection = Connection();
    if (!connection)
        Fail("Wzorzec wydruku CR nie ma połączenia z bazą danych.");
    return connection;
}

// Null means "go on with the factory already held" and succeeds only if there is one. An object
// without the needed interface is refused, and the held factory stays in place.
bool CCoCRTemplate::Factory(IUnknown* factory)
{
    if (!factory)
        return m_factory != nullptr;
    com::ComPtr<IFlgDataFactory> data;
    if (FAILED(factory->QueryInterface(IFlgDataFactory::iid, data.putVoid())) || !data)
        return false;
    m_factory = data;
    return true;
}

// Null, or an object that carries no recordset, also drops the rows held before, so a later print
// is refused instead of using old data.
HRESULT CCoCRTemplate::SetData(IAdoRecordset* records)
{
    m_data = records ? records->recordset() : nullptr;
    return m_data ? S_OK : Fail("Wydruk CR nie otrzymał danych.");
}

// Chooses among the templates of one type, ordered by name: by the given name if there is one,
// otherwise by asking the user when there is a real choice. The chosen one is read through Load.
// The factory must have been set beforehand.
HRESULT CCoCRTemplate::SelectTemplate(long typeId, const char*, const char* templateName)
{
    // Cleared before anything can fail, so that a choice cancelled earlier does not silence the
    // next Print.
    m_cancelled = false;
    const auto connection = ConnectionOf(nullptr);
    if (!connection)
        return E_FAIL;
    try {
        const auto rows = Query(connection,
                                "SELECT wzw_Id, wzw_Nazwa, wzw_Plik FROM wy_Wzorzec WHERE wzw_Typ = ?::integer "
                                "ORDER BY wzw_Nazwa",
                                {Number(typeId)});
        std::vector<std::pair<long, std::string>> found;
        for (; !rows->eof(); rows->moveNext())
            found.push_back({rows->fields().item("wzw_Id").value().converted(VT_I4).get<VT_I4>(),
                             rows->fields().item("wzw_Nazwa").value().converted(VT_BSTR).get<VT_BSTR>().str()});
        if (found.empty())
            return Fail("Lista nie ma wzorców wydruku CR.");
        // The first by name stands when the list holds a single template, or when no running
        // application can open a dialog.
        long chosen = found.front().first;
        // A null and an empty name both leave the choice open. A name that is given must match
        // exactly; otherwise the call fails rather than falling back to another template.
        const std::string wanted = templateName ? templateName : "";
        if (!wanted.empty()) {
            const auto match = std::find_if(found.begin(), found.end(), [&](const auto& t) { return t.second == wanted; });
            if (match == found.end())
                return Fail("Nie ma wzorca wydruku CR o nazwie „" + wanted + "”.");
            chosen = match->first;
        } else if (found.size() > 1 && QApplication::instance() && !QApplication::closingDown()) {
            QStringList names;
            for (const auto& t : found)
                names << QString::fromStdString(t.second);
            bool ok = false;
            const QString picked = QInputDialog::getItem(nullptr, QStringLiteral("Drukuj CR"), QStringLiteral("Wzorzec wydruku:"),
                                                         names, 0, false, &ok);
            if (!ok) {
                m_cancelled = true;
                return S_FALSE;
            }
            // The list is not editable, so the picked text is one of the names and its index is
            // found.
            chosen = found[static_cast<std::size_t>(names.indexOf(picked))].first;
        }
        m_typeId = typeId;
        // Null keeps the factory already held.
        return Load(nullptr, Number(chosen));
    } catch (const base::Error& error) {
        return Fail(std::string("Nie można odczytać wzorców wydruku CR: ") + error.what());
    }
}

// The title and subtitle replace their former value, while each "Id" adds one more key to the
// marked records: printing records 3 and 7 takes two calls. A null name counts as an unknown
// parameter, and a value that cannot be converted is reported under its parameter's name.
HRESULT CCoCRTemplate::SetParameter(const char* parameter, const com::Variant& value)
{
    const std::string key = parameter ? parameter : "";
    try {
        if (key == "Tytul")
            m_title = value.converted(VT_BSTR).get<VT_BSTR>().str();
        else if (key == "Podtytul")
            m_subtitle = value.converted(VT_BSTR).get<VT_BSTR>().str();
        else if (key == "Id")
            m_ids.push_back(value.converted(VT_I4).get<VT_I4>());
        else
            return Fail("Nieznany parametr wydruku CR: " + key + ".");
    } catch (const base::Error& error) {
        return Fail("Parametr " + key + " wydruku CR: " + error.what());
    }
    return S_OK;
}

// Unlike Factory, null here drops the factory held before, and the call fails.
HRESULT CCoCRTemplate::SetDataFactory(IFlgDataFactory* factory)
{
    m_factory = com::ComPtr<IFlgDataFactory>(factory);
    return factory ? S_OK : Fail("Wydruk CR nie otrzymał fabryki danych.");
}

// Only remembers the name. Save looks it up, or adds it to wy_Typ, when no type id is known.
HRESULT CCoCRTemplate::SetTemplateType(const com::Bstr& typeName)
{
    m_typeName = typeName.str();
    return S_OK;
}

// Works on a read-only clone, so that printing moves neither the position nor the filter of the
// caller's recordset. A clone does not take over the filter and sort order, so both are copied.
std::shared_ptr<ado::Recordset> CCoCRTemplate::RowsToPrint() const
{
    if (!m_data)
        return nullptr;
    auto rows = m_data->clone(ado::adLockReadOnly);
    rows->setFilter(m_data->filter());
    rows->setSort(m_data->sort());
    // Only the records the user marked, by their key.
    if (!m_ids.empty() && rows->fields().count() > 0) {
        // The first field is taken as the key. With a first field named Id, the ids 3 and 7 give
        // "[Id] = 3 OR [Id] = 7". This replaces the filter copied above instead of narrowing it.
        std::string criteria;
        for (long id : m_ids)
            criteria += (criteria.empty() ? "[" : " OR [") + rows->fields().item(0L).name() + "] = " + std::to_string(id);
        rows->setFilter(com::Variant(criteria));
    }
    return rows;
}

// Needs rows from SetData and a template with at least one field. On true, the file is the
// caller's to remove once printing is over. On false, the reason is the last entry of m_errors,
// which is where Print takes it from.
bool CCoCRTemplate::BuildReport(print::CVelRpReport& report, std::string& file)
{
    if (!m_data || fields.empty()) {
        m_errors.push_back("Wydruk CR nie ma danych albo wzorca.");
        return false;
    }
    std::shared_ptr<ado::Recordset> rows;
    try {
        rows = RowsToPrint();
    } catch (const base::Error& error) {
        m_errors.push_back(std::string("Nie można przygotować danych wydruku CR: ") + error.what());
        return false;
    }
    CReport definition;
    definition.page = rPage::A4();
    // The width between the margins, used by the cells that span the page: title, subtitle and
    // page number.
    const std::int32_t printable = definition.page.width - PageLeftMargin(definition.page) - PageRightMargin(definition.page);
    int g = AddGroup(definition, "Nagłówek", 0, m_subtitle.empty() ? 900 : 1500);
    AddCell(definition, g, script::LiteralCellText(m_title.empty() ? name : m_title), printable, true, true, false, "Tytuł");
    if (!m_subtitle.empty())
        AddCell(definition, g, script::LiteralCellText(m_subtitle), printable, true, false, false, "Podtytuł");
    // The last cell is the subtitle when there is one; it moves down to 700, below the title's 500
    // high cell. Without a subtitle the last cell is the title itself, which stays at 0.
    definition.cells.Element(definition.cells.GetLastIndex()).SetTop(m_subtitle.empty() ? 0 : 700);
    g = AddGroup(definition, "Nagłówek tabeli", groupRepeated, 500);
    // Page measures are hundredths of a millimetre, so a 30 mm field becomes 3000. Headings and
    // row cells go through the same fields with the same widths, which keeps the columns aligned.
    for (std::size_t i = 0; i < fields.size(); ++i)
        AddCell(definition, g, script::LiteralCellText(fields[i].heading), fields[i].widthMm * 100, i == 0, true, true);
    g = AddGroup(definition, "Wiersze", 0, 500, kTable);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A field the rows do not have prints empty rather than failing the printout.
        const bool known = rows->fields().find(fields[i].name) != nullptr;
        // A field Kwota becomes {Dane.Kwota}. An unknown field still gets its cell, so the columns
        // after it stay under their headings.
        AddCell(definition, g, known ? "{" + std::string(kTable) + "." + fields[i].name + "}" : "", fields[i].widthMm * 100,
                i == 0, false, true);
    }
    g = AddGroup(definition, "Stopka", groupPageFooter, 500);
    AddCell(definition, g, "Strona {PageNo()}", printable, true, false, false);
    OutlineBottom(definition.page) = 500;
    definition.CheckReport();
    const ReportBinaryBlock image = definition.GetBinaryReport();
    try {
        base::TempFile temporary(".hdr");
        file = temporary.path().string();
        base::writeFileAtomically(file, std::string_view(reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size()));
        // Kept for the printout only once it holds the template; a failed write leaves nothing behind.
        temporary.keep();
    } catch (const base::Error& error) {
        m_errors.push_back(std::string("Nie można zapisać wzorca wydruku CR: ") + error.what());
        return false;
    }
    // Only the definition travels through the file; the rows are handed over in memory, so the
    // print dialog needs both the report object and the file name.
    report.SetRowSource(kTable, rows, 0);
    return true;
}

// Prints directly, without the modal dialog and with its progress flag off. Answers the printing's
// own error code, or errPrepare when the report could not be built, with the reason in m_errors.
int CCoCRTemplate::PrintToPdf(const std::string& pdf)
{
    print::CVelRpReport report;
    std::string file;
    if (!BuildReport(report, file))
        return print::CVelRpReport::errPrepare;
    print::CVelRpPrintDlg dialog;
    dialog.ClearFlags(print::CVelRpPrintDlg::flagProgress);
    dialog.SetRpFileName(file.c_str());
    dialog.SetRpReport(&report);
    dialog.SetPrinter(print::CVelRpPrintDlg::kPdfPrinter);
    dialog.SetPdfFile(pdf);
    dialog.DoPrint();
    // The dialog was given the definition by name only, so the file has to stay until DoPrint
    // returns.
    std::filesystem::remove(file);
    return dialog.GetError();
}

// S_OK means that the print dialog was shown and closed; its result is not looked at.
HRESULT CCoCRTemplate::Print()
{
    // The user gave up choosing a template: nothing to print, and nothing failed.
    if (m_cancelled)
        return S_FALSE;
    print::CVelRpReport report;
    std::string file;
    if (!BuildReport(report, file))
        return Fail(m_errors.back());
    print::CVelRpPrintDlg dialog;
    dialog.SetMsg((m_title.empty() ? name : m_title).c_str());
    dialog.SetRpFileName(file.c_str());
    dialog.SetRpReport(&report);
    dialog.doModal();
    std::filesystem::remove(file);
    return S_OK;
}

HRESULT CCoCRTemplate::GetClassID(CLSID* id)
{
    if (!id)
        return E_POINTER;
    *id = clsid;
    return S_OK;
}

// An id of 0 marks a template not stored yet, which makes Save insert a row. The type is left as
// it was.
HRESULT CCoCRTemplate::New(IUnknown* factory, const com::Variant&)
{
    if (!Factory(factory))
        return Fail("Wzorzec wydruku CR nie otrzymał fabryki danych.");
    m_id = 0;
    name.clear();
    fields.clear();
    return S_OK;
}

// A Load that then forgets the id: the copy keeps the source's name, type and fields, and Save
// adds it as a new row.
HRESULT CCoCRTemplate::NewCopy(IUnknown* factory, const com::Variant& sourceKey)
{
    const HRESULT hr = Load(factory, sourceKey);
    if (SUCCEEDED(hr))
        m_id = 0;
    return hr;
}

// The file is parsed into a local list before any member is set, so a missing row or an unknown
// file format leaves the current template in place.
HRESULT CCoCRTemplate::Load(IUnknown* factory, const com::Variant& key)
{
    const auto connection = ConnectionOf(factory);
    if (!connection)
        return E_FAIL;
    try {
        const long id = key.converted(VT_I4).get<VT_I4>();
        const auto rows = Query(connection, "SELECT wzw_Typ, wzw_Nazwa, wzw_Plik FROM wy_Wzorzec WHERE wzw_Id = ?::integer",
                                {Number(id)});
        if (rows->eof())
            return Fail("Nie ma wzorca wydruku CR " + std::to_string(id) + ".");
        const com::Variant bytes = rows->fields().item("wzw_Plik").value();
        std::string text;
        // A NULL column leaves the text empty. That counts as a template without fields, not as a
        // broken file; BuildReport and Validate refuse it later.
        if (bytes.vt() == (VT_ARRAY | VT_UI1))
            text.assign(bytes.get<VT_ARRAY | VT_UI1>().begin(), bytes.get<VT_ARRAY | VT_UI1>().end());
        std::vector<TemplateField> read;
        if (!text.empty() && !ParseTemplate(text, read))
            return Fail("Wzorzec wydruku CR " + std::to_string(id) + " ma plik, którego ten program nie zna.");
        m_id = id;
        m_typeId = rows->fields().item("wzw_Typ").value().converted(VT_I4).get<VT_I4>();
        name = rows->fields().item("wzw_Nazwa").value().converted(VT_BSTR).get<VT_BSTR>().str();
        fields = std::move(read);
        return S_OK;
    } catch (const base::Error& error) {
        return Fail(std::string("Nie można odczytać wzorca wydruku CR: ") + error.what());
    }
}

// Drops the errors gathered so far and then lists every shortcoming, not just the first. An
// incomplete template gives S_FALSE, which SUCCEEDED accepts, so callers compare with S_OK. A type
// name is enough without an id, since Save can resolve it.
HRESULT CCoCRTemplate::Validate()
{
    m_errors.clear();
    if (name.empty())
        m_errors.push_back("Wzorzec wydruku CR wymaga nazwy.");
    if (fields.empty())
        m_errors.push_back("Wzorzec wydruku CR wymaga co najmniej jednego pola.");
    if (m_typeId == 0 && m_typeName.empty())
        m_errors.push_back("Nie wiadomo, do jakiej listy należy wzorzec wydruku CR.");
    return m_errors.empty() ? S_OK : S_FALSE;
}

HRESULT CCoCRTemplate::Save()
{
    if (Validate() != S_OK)
        return Fail(m_errors.front());
    const auto connection = ConnectionOf(nullptr);
    if (!connection)
        return E_FAIL;
    try {
        const std::string text = TemplateText(fields);
        const com::Variant file(com::ByteArray(text.begin(), text.end()));
        // The type is known by name only: its id is looked up, or a new type is added. The id is
        // kept in m_typeId, so the next Save skips this.
        if (m_typeId == 0) {
            const auto type = Query(connection, "SELECT wtp_Id FROM wy_Typ WHERE wtp_Nazwa = ?", {com::Variant(m_typeName)});
            if (!type->eof()) {
                m_typeId = type->fields().item(0L).value().converted(VT_I4).get<VT_I4>();
            } else {
                long id = 0;
                // Ids of 0 or below are refused as well, because 0 stands for "none yet" in m_id
                // and m_typeId.
                if (FAILED(m_factory->GetNewIdentifier("wy_Typ", 1, &id)) || id <= 0)
                    return Fail("Nie można nadać identyfikatora typowi wydruku CR.");
                Query(connection, "INSERT INTO wy_Typ (wtp_Id, wtp_Nazwa) VALUES (?::integer, ?)", {Number(id), com::Variant(m_typeName)});
                m_typeId = id;
            }
        }
        // Built here rather than through Query, which binds text only; this statement needs
        // integers and the file as binary.
        auto command = ado::Command::create();
        command->setActiveConnection(connection);
        if (m_id == 0) {
            long id = 0;
            if (FAILED(m_factory->GetNewIdentifier("wy_Wzorzec", 1, &id)) || id <= 0)
                return Fail("Nie można nadać identyfikatora wzorcowi wydruku CR.");
            m_id = id;
            command->setCommandText("INSERT INTO wy_Wzorzec (wzw_Id, wzw_Typ, wzw_Nazwa, wzw_Plik) VALUES (?, ?, ?, ?)");
        } else {
            command->setCommandText("UPDATE wy_Wzorzec SET wzw_Typ = ?, wzw_Nazwa = ?, wzw_Plik = ? WHERE wzw_Id = ?");
        }
        const auto add = [&](const char* label, ado::DataTypeEnum type, com::Variant value) {
            command->parameters().append(ado::Command::createParameter(label, type, ado::adParamInput, 0, std::move(value)));
        };
        // Parameters go by position: the INSERT takes the id first, the UPDATE last, in its WHERE.
        // The statement's text decides, because m_id is no longer 0 after the insert branch
        // either.
        if (command->commandText().starts_with("INSERT"))
            add("id", ado::adInteger, Number(m_id));
        add("typ", ado::adInteger, Number(m_typeId));
        add("nazwa", ado::adVarChar, com::Variant(name));
        add("plik", ado::adLongVarBinary, file);
        if (command->commandText().starts_with("UPDATE"))
            add("id", ado::adInteger, Number(m_id));
        command->execute();
        return S_OK;
    } catch (const base::Error& error) {
        return Fail(std::string("Nie można zapisać wzorca wydruku CR: ") + error.what());
    }
}

// An id without a row is no failure: the DELETE touches nothing and S_OK comes back. A factory
// passed here becomes the one held.
HRESULT CCoCRTemplate::Delete(IUnknown* factory, const com::Variant& key)
{
    const auto connection = ConnectionOf(factory);
    if (!connection)
        return E_FAIL;
    try {
        Query(connection, "DELETE FROM wy_Wzorzec WHERE wzw_Id = ?::integer", {Number(key.converted(VT_I4).get<VT_I4>())});
        return S_OK;
    } catch (const base::Error& error) {
        return Fail(std::string("Nie można usunąć wzorca wydruku CR: ") + error.what());
    }
}

HRESULT CCoCRTemplate::GetErrorCount(long* count)
{
    if (!count)
        return E_POINTER;
    *count = static_cast<long>(m_errors.size());
    return S_OK;
}

// The index starts at 0 and must be below GetErrorCount. Validate, and so Save, clears the list,
// so indexes do not outlast either call.
HRESULT CCoCRTemplate::GetErrorText(long index, com::Bstr* text)
{
    if (!text || index < 0 || index >= static_cast<long>(m_errors.size()))
        return E_INVALIDARG;
    *text = com::Bstr(m_errors[static_cast<std::size_t>(index)]);
    return S_OK;
}

// Carried for the caller and given back unchanged; no method here acts on it.
HRESULT CCoCRTemplate::SetCallerValue(long value)
{
    m_callerValue = value;
    return S_OK;
}

HRESULT CCoCRTemplate::GetCallerValue(long* value)
{
    if (!value)
        return E_POINTER;
    *value = m_callerValue;
    return S_OK;
}

// There is no window to offer. S_FALSE passes SUCCEEDED, so a caller has to test the pointer.
HRESULT CCoCRTemplate::GetWindow(QWidget** window)
{
    if (!window)
        return E_POINTER;
    *window = nullptr;
    return S_FALSE;
}

// Showing is the same as editing, so OK in the dialog saves here too.
HRESULT CCoCRTemplate::Show(IUnknown* owner, IFlgInstance* instance)
{
    return Edit(owner, instance);
}

// The editor works on the template's own name and fields. Cancel changes nothing and gives
// S_FALSE; OK stores them at once, and if Save fails the edited values remain in memory.
HRESULT CCoCRTemplate::Edit(IUnknown*, IFlgInstance*)
{
    TemplateEditor editor(name, fields);
    if (editor.doModal() != IDOK)
        return S_FALSE;
    return Save();
}

// A new or copied template has no row yet, so there is nothing to delete and the answer is
// S_FALSE.
HRESULT CCoCRTemplate::Delete(IUnknown*, IFlgInstance*)
{
    return m_id ? Delete(nullptr, Number(m_id)) : S_FALSE;
}

HRESULT CCoCRTemplate::Print(IUnknown*, IFlgInstance*)
{
    return Print();
}

} // namespace qx::sim
